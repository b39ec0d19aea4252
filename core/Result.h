// The outcome of an operation that can fail: success, or a failure with its message for the person
// and the kind of failure it is.
#pragma once

#include <utility>
#include <wx/string.h>

/// What a failure is about, as far as the person is concerned: a program without a window tells of
/// each kind once an hour, however much the messages differ (each one names its file).
enum class FailureKind
{
    Other,           ///< none of those below
    PictureUnusable, ///< a picture is missing or cannot be read or used
    Desktop,         ///< the desktop refused the wallpaper or its colour
    NoDesktop,       ///< there is no display, or no desktop service to take a wallpaper
    Storage          ///< the settings, the queue, the bitmap or the desktop record cannot be read or stored
};

class [[nodiscard]] Result
{
public:
    static Result Ok() { return Result(); }
    static Result Fail(wxString message, FailureKind kind = FailureKind::Other)
    {
        return Result(std::move(message), kind);
    }

    bool IsOk() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    /// The failure's message; empty on success.
    const wxString& GetMessage() const { return m_message; }
    /// The failure's kind; Other on success.
    FailureKind GetKind() const { return m_kind; }
    /// The same failure as another kind, for a caller that knows better what it is about.
    Result As(FailureKind kind) const { return m_ok ? *this : Result(m_message, kind); }

private:
    Result() = default;
    Result(wxString message, FailureKind kind) : m_ok(false), m_message(std::move(message)), m_kind(kind) {}

    bool m_ok = true;
    wxString m_message;
    FailureKind m_kind = FailureKind::Other;
};
