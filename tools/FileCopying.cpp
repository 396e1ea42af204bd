#include "tools/FileCopying.h"

#include <windows.h>

#include "tools/DirectoryCreation.h"
#include "tools/Existence.h"
#include "tools/FileNameFixing.h"
#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"
#include "tools/PathSyntax.h"

namespace Tools {
namespace FileTools {

std::wstring CopyFileInto(const std::wstring& file, const std::wstring& folder) {
    if (!DirectoryExists(folder) && !CreateDirectories(folder)) {
        const DWORD error = ::GetLastError();
        FileCopyingError e;
        e << Detail::MakeOSErrorInfo(error) << ErrorInfo::PathInfo(file)
          << ErrorInfo::DestinationDirectoryInfo(folder) << ErrorInfo::DestinationFileNameInfo(GetFileName(file));
        BOOST_THROW_EXCEPTION(e);
    }
    const std::wstring base = GetBaseName(file);
    const std::wstring extension = GetExtension(file);
    std::wstring previous;
    for (;;) {
        const std::wstring chosen = ChoosePath(folder, base, L'-', extension);
        ::SetLastError(ERROR_SUCCESS);
        if (::CopyFileW(ToLongPath(file).c_str(), ToLongPath(chosen).c_str(), TRUE))
            return chosen;
        const DWORD error = ::GetLastError();
        // A name taken between the test and the copy is chosen anew. A name that
        // the test keeps offering although the copy finds it taken (its attributes
        // cannot be read) would never end the search.
        if (error != ERROR_FILE_EXISTS || chosen == previous) {
            FileCopyingError e;
            e << Detail::MakeOSErrorInfo(error) << ErrorInfo::PathInfo(file)
              << ErrorInfo::DestinationDirectoryInfo(folder) << ErrorInfo::DestinationFileNameInfo(GetFileName(chosen));
            BOOST_THROW_EXCEPTION(e);
        }
        previous = chosen;
    }
}

}  // namespace FileTools
}  // namespace Tools
