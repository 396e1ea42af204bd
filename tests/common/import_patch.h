#pragma once
// Replaces a module's imports of one function for the life of the object, as a
// compatibility layer's shim does: every call that the module makes through its
// import table reaches the replacement instead. The test programs link the
// utility library statically, so patching the program patches the library.
#include <windows.h>

#include <cstring>
#include <vector>

namespace TestEnv {

class ImportPatch {
public:
    // function: the imported name (from any DLL); module: the importing module,
    // the program itself by default.
    ImportPatch(const char* function, const void* replacement, HMODULE module = nullptr) {
        BYTE* base = reinterpret_cast<BYTE*>(module ? module : ::GetModuleHandleW(nullptr));
        const IMAGE_NT_HEADERS* nt =
            reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (const IMAGE_IMPORT_DESCRIPTOR* d =
                 reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             imports.VirtualAddress && d->Name; ++d) {
            const IMAGE_THUNK_DATA* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
                base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
            IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const IMAGE_IMPORT_BY_NAME* name =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) != 0)
                    continue;
                patched_.push_back({&slots->u1.Function, slots->u1.Function});
                Write(&slots->u1.Function, reinterpret_cast<DWORD_PTR>(replacement));
            }
        }
    }
    ~ImportPatch() {
        for (const Slot& slot : patched_)
            Write(slot.address, slot.original);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    bool Active() const { return !patched_.empty(); }
    // The function the first patched slot held, for a replacement that passes calls on.
    template <class F>
    F Original() const {
        return patched_.empty() ? nullptr : reinterpret_cast<F>(patched_.front().original);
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

    std::vector<Slot> patched_;
};

}  // namespace TestEnv
