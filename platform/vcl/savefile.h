#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file beside
// the target, which takes the target's place only once every byte is written,
// so a write that fails part-way (a full disk, a size limit) leaves an
// existing file as it was.

#include "vcl/export.h"

#include <functional>
#include <string>

namespace vcl {

class TStream;

// Runs `write` on a stream over the new contents of `fileName` (ANSI code
// page), then puts them in the file's place. A file that cannot be started
// raises EFCreateError, a failed write or replacement EWriteError "Cannot
// write file ...", each naming the file and the reason; other exceptions of
// `write` pass unchanged. On any failure the temporary file is removed and
// the target is untouched.
KLSVCL_EXPORT void SaveFileWhole(const std::string& fileName,
                                 const std::function<void(TStream&)>& write);

} // namespace vcl
