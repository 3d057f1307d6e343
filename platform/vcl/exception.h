#pragma once
// The class library's exception base: every failure inside the system is an
// exception carrying a message in the current ANSI code page.

#include <exception>
#include <string>

#include "vcl/export.h"

namespace vcl {

class KLSVCL_EXPORT Exception : public std::exception {
public:
    explicit Exception(std::string message, int helpContext = 0);
    ~Exception() override;

    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    int HelpContext() const noexcept { return FHelpContext; }

    const char* what() const noexcept override;

private:
    std::string FMessage;
    int FHelpContext = 0;
};

} // namespace vcl
