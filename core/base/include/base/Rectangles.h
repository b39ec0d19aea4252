// Rectangle tests in 64 bits, kept in headers: the framework's own are in its GUI library, which the
// wallpaper change does not link.
#pragma once

#include <algorithm>
#include <wx/gdicmn.h>

/// Whether inner lies wholly inside outer, both non-empty.
inline bool RectContains(const wxRect& outer, const wxRect& inner)
{
    if (outer.width <= 0 || outer.height <= 0 || inner.width <= 0 || inner.height <= 0)
        return false;
    const long long ox = outer.x, oy = outer.y, ix = inner.x, iy = inner.y;
    return ix >= ox && iy >= oy && ix + inner.width <= ox + outer.width &&
           iy + inner.height <= oy + outer.height;
}

/// The part two rectangles share; an empty rectangle at the origin when they do not overlap.
inline wxRect RectIntersection(const wxRect& a, const wxRect& b)
{
    const long long left = std::max<long long>(a.x, b.x), top = std::max<long long>(a.y, b.y);
    const long long right =
        std::min(static_cast<long long>(a.x) + a.width, static_cast<long long>(b.x) + b.width);
    const long long bottom =
        std::min(static_cast<long long>(a.y) + a.height, static_cast<long long>(b.y) + b.height);
    if (right <= left || bottom <= top)
        return wxRect();
    return wxRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top));
}
