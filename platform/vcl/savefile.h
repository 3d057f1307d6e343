#pragma once
// Writing files whole or not at all: the bytes go to a temporary file beside
// each target, which takes the target's place only once every byte is
// written, so a write that fails part-way (a full disk, a size limit) leaves
// an existing file as it was.

#include "vcl/export.h"

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TStream;

using TWriteFile = std::function<void(TStream&)>;

// One file of a set: its name (ANSI code page) and what writes its contents.
struct TWholeFile {
    std::string FileName;
    TWriteFile Write;
};

// Runs `write` on a stream over the new contents of `fileName` (ANSI code
// page), then puts them in the file's place. A file that cannot be started
// raises EFCreateError, a failed write or replacement EWriteError "Cannot
// write file ...", each naming the file and the reason; other exceptions of
// `write` pass unchanged. A write that falls short fails the save even when
// `write` does not notice. On any failure the temporary file is removed and
// the target is untouched.
KLSVCL_EXPORT void SaveFileWhole(const std::string& fileName, const TWriteFile& write);

// The same for a set of files that belong together: each is written to its
// temporary file in turn, and the targets are replaced, one rename after
// another, only once all of them are written. A file that cannot be started
// or written leaves every target as it was and no temporary file behind.
KLSVCL_EXPORT void SaveFilesWhole(const std::vector<TWholeFile>& files);

} // namespace vcl
