// The outcome of an operation that can fail: success, or a failure with its message for the person
// and the kind of failure it is.
#pragma once

#include <cassert>
#include <optional>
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

/// What an operation that yields a value gives back: the value, or the failure that stopped it. The
/// failure's message and kind travel unchanged, as in a plain Result.
///
///     ResultOr<PixelImage> picture = LoadPicture(path);
///     if (!picture)
///         return picture.GetResult();
///     Use(*picture);
template <typename T> class [[nodiscard]] ResultOr
{
public:
    ResultOr(T value) : m_value(std::move(value)) {}
    /// A failure; a Result that holds none is a caller's fault.
    ResultOr(Result failure) : m_result(std::move(failure)) { assert(!m_result.IsOk()); }

    bool IsOk() const { return m_value.has_value(); }
    explicit operator bool() const { return IsOk(); }
    /// Ok with a value, else the failure.
    const Result& GetResult() const { return m_result; }
    const wxString& GetMessage() const { return m_result.GetMessage(); }
    FailureKind GetKind() const { return m_result.GetKind(); }

    /// The value; only when IsOk().
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }
    T&& operator*() && { return std::move(*m_value); }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    Result m_result = Result::Ok();
};
