// Small hostile picture files made in memory: valid pictures to start from, and truncated, corrupted,
// empty, mislabelled and size-bomb variants of them.
#pragma once

#include <string>
#include <vector>

enum class Outcome
{
    Loads,   ///< a picture comes out
    Refused, ///< no picture, and a message says why
    Either   ///< the decoder may recover part of the picture or refuse; it must not crash
};

struct HostileFixture
{
    std::string m_name; ///< file name with the extension a user would see
    std::string m_bytes;
    Outcome m_outcome;
};

/// A valid picture of 64 x 48 pixels in four colour blocks, in "bmp", "png", "jpg" or "gif".
std::string MakeValidPicture(const std::string& format);

/// Every hostile case, most of them a few hundred bytes (the JPEG scan floods about 200 KB); needs the
/// image handlers registered.
std::vector<HostileFixture> MakeHostileFixtures();
