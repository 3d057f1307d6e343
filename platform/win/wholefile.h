#pragma once
// Writing a file whole or not at all: the bytes go to a new file beside the
// target, which takes the target's place only once every byte is written and
// on the disk, so a write that fails part-way (a full disk, a size limit)
// leaves an existing file as it was and no temporary behind.

#include "win/export.h"

#include <optional>
#include <string>
#include <string_view>

namespace win {

// Replaces the file at `name` (in the file system's encoding; its folder
// must exist) with `bytes`, keeping the permissions of the file it replaces;
// a symbolic link stays and its file is replaced. Nothing on success;
// otherwise the system's reason, and the file untouched.
[[nodiscard]] KLSWIN_EXPORT std::optional<std::string> WriteFileWhole(const std::string& name,
                                                                      std::string_view bytes);

} // namespace win
