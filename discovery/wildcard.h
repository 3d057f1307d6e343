#pragma once
// Matching a name against a search pattern: "?" one character, "*" any run,
// without regard to case, stepping over double-byte characters whole. A
// pattern that is used up also matches a name that goes on with a ".".

#include "vcl/object.h"

#include <string>

namespace kls {

class TWildcard : public vcl::TObject {
public:
    // Name is NUL-terminated; only its first 258 bytes and the first 48 bytes
    // of Pattern take part. Safe to call from several threads at once.
    bool Match(const char* Name, const std::string& Pattern) const;
};

} // namespace kls
