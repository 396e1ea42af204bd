#pragma once
// Replaces a loaded module's import of one function for as long as the object
// lives, by rewriting the module's import address table: the module's calls of
// that function reach the replacement, everything else in the process keeps
// the real one. This is how a test stands in for a platform answer that the
// test platform cannot give, without changing the module under test.
#include <windows.h>

#include <cstring>
#include <vector>

class ImportPatch {
public:
    template <class F>
    ImportPatch(HMODULE module, const char* dll, const char* function, F* replacement) {
        BYTE* base = reinterpret_cast<BYTE*>(module);
        if (base == nullptr)
            return;
        const IMAGE_NT_HEADERS* nt =
            reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (const IMAGE_IMPORT_DESCRIPTOR* d =
                 reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             imports.VirtualAddress && d->Name; ++d) {
            if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0)
                continue;
            const IMAGE_THUNK_DATA* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
                base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
            IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const IMAGE_IMPORT_BY_NAME* name =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) == 0) {
                    slots_.push_back({&slots->u1.Function, slots->u1.Function});
                    Write(&slots->u1.Function, reinterpret_cast<DWORD_PTR>(replacement));
                }
            }
        }
    }
    ~ImportPatch() {
        for (const Slot& slot : slots_)
            Write(slot.address, slot.original);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // False when the module does not import the function by name from dll.
    bool Active() const { return !slots_.empty(); }

    // The function that the import resolved to before the patch.
    template <class F>
    F Original() const {
        return slots_.empty() ? nullptr : reinterpret_cast<F>(slots_.front().original);
    }

private:
    struct Slot {
        DWORD_PTR* address;
        DWORD_PTR original;
    };

    static void Write(DWORD_PTR* address, DWORD_PTR value) {
        DWORD protection = 0;
        ::VirtualProtect(address, sizeof(*address), PAGE_READWRITE, &protection);
        *address = value;
        ::VirtualProtect(address, sizeof(*address), protection, &protection);
    }

    std::vector<Slot> slots_;
};
