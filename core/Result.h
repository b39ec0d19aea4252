// The outcome of an operation that can fail: success, or a failure with its message for the person.
#pragma once

#include <utility>
#include <wx/string.h>

class [[nodiscard]] Result
{
public:
    static Result Ok() { return Result(); }
    static Result Fail(wxString message) { return Result(std::move(message)); }

    bool IsOk() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    /// The failure's message; empty on success.
    const wxString& GetMessage() const { return m_message; }

private:
    Result() = default;
    explicit Result(wxString message) : m_ok(false), m_message(std::move(message)) {}

    bool m_ok = true;
    wxString m_message;
};
