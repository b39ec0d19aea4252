// JPEG pictures, decoded with the system's libjpeg directly: it can scale while decoding.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <memory>
#include <wx/translation.h>

#include "Decoding.h"
#include "picture/PixelLimits.h"

namespace
{

bool ReadJpegSize(HeaderReader& in, wxSize& size)
{
    unsigned char b[9];
    wxFileOffset pos = 2;
    for (int segments = 0; segments < 100000; ++segments)
    {
        if (!in.Read(pos, b, 1))
            return false;
        if (b[0] != 0xFF)
            return false;
        // Any number of fill bytes may come before the marker code.
        do
        {
            if (!in.Read(++pos, b, 1))
                return false;
        } while (b[0] == 0xFF);
        const unsigned marker = b[0];
        ++pos;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        if (!in.Read(pos, b, 2))
            return false;
        const uint32_t length = Be16(b);
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader)
        {
            if (!in.Read(pos, b, 7))
                return false;
            size = wxSize(static_cast<int>(Be16(b + 5)), static_cast<int>(Be16(b + 3)));
            return true;
        }
        if (length < 2)
            return false;
        pos += length;
    }
    return false;
}

// More scans than this and a JPEG is refused: libjpeg-turbo's own tools stop at the same number,
// far above the ten or so that encoders write. Each scan is a pass over the whole picture (about
// 20 ms for a component of 8000 x 8000), so a file of thousands of nearly empty scans costs minutes.
constexpr int kMaxJpegScans = 500;

// What a JPEG's markers tell before anything is decoded, read as libjpeg reads them.
struct JpegLayout
{
    int m_scans = 0;         // counted up to kMaxJpegScans + 1
    bool m_scanData = false; // some scan holds entropy-coded data
    // The coefficients of the whole picture that libjpeg keeps for a progressive picture or one
    // whose components come in separate scans; nothing for a single interleaved scan.
    long long m_coefficientBytes = 0;
};

JpegLayout ReadJpegLayout(HeaderReader& in)
{
    JpegLayout layout;
    bool progressive = false;
    int components = 0, firstScanComponents = 0;
    long long coefficientBytes = 0;
    unsigned char b[8 + 3 * 255];
    wxFileOffset pos = 2;
    unsigned marker = 0;
    // Every step moves on by at least two bytes, so the walk ends with the file.
    while ((pos = in.FindMarker(pos, marker)) >= 0 && marker != 0xD9 && marker != 0xD8)
    {
        pos += 2;
        if (marker == 0x01)
            continue;
        if (!in.Read(pos, b, 2))
            break;
        const uint32_t length = Be16(b);
        if (length < 2)
            break;
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader && components == 0 && in.Read(pos, b, 8) && b[7] > 0 &&
            in.Read(pos + 8, b + 8, 3 * size_t(b[7])))
        {
            progressive = marker == 0xC2 || marker == 0xCA;
            components = b[7];
            const long long height = Be16(b + 3), width = Be16(b + 5);
            int maxH = 1, maxV = 1;
            for (int c = 0; c < components; ++c)
            {
                maxH = std::max(maxH, b[8 + 3 * c + 1] >> 4);
                maxV = std::max(maxV, b[8 + 3 * c + 1] & 15);
            }
            // As libjpeg sizes each component's array: its blocks, rounded up to whole MCUs.
            for (int c = 0; c < components; ++c)
            {
                const long long h = std::max(1, b[8 + 3 * c + 1] >> 4),
                                v = std::max(1, b[8 + 3 * c + 1] & 15);
                const long long wide = (width * h + 8LL * maxH - 1) / (8LL * maxH);
                const long long high = (height * v + 8LL * maxV - 1) / (8LL * maxV);
                coefficientBytes += (wide + h - 1) / h * h * ((high + v - 1) / v * v) * 128;
            }
        }
        pos += length;
        if (marker != 0xDA)
            continue;
        if (++layout.m_scans == 1 && in.Read(pos - length + 2, b, 1))
            firstScanComponents = b[0];
        if (layout.m_scans > kMaxJpegScans)
            break;
        // The entropy-coded data runs up to the next marker; a scan whose next marker follows at
        // once holds nothing.
        const wxFileOffset end = in.FindMarker(pos, marker);
        unsigned char any;
        if (end > pos || (end < 0 && in.Read(pos, &any, 1)))
            layout.m_scanData = true;
        if (end < 0)
            break;
        pos = end;
    }
    if (progressive || (firstScanComponents > 0 && firstScanComponents < components))
        layout.m_coefficientBytes = coefficientBytes;
    return layout;
}

// Refuses, before decoding, a JPEG whose decoding would cost far more than any picture it could
// give: thousands of scans, scans without data, or coefficients beyond the decoder's budget.
Result CheckJpegCost(const wxString& path)
{
    HeaderReader in(path);
    const JpegLayout layout = ReadJpegLayout(in);
    if (layout.m_scans > kMaxJpegScans)
        return Result::Fail(
            wxString::Format(_("The picture \"%s\" was not decoded: it has more than %d scans, "
                               "more than any encoder writes, and would take minutes to decode."),
                             path, kMaxJpegScans),
            FailureKind::PictureUnusable);
    if (!layout.m_scanData)
        return Result::Fail(
            wxString::Format(_("The picture \"%s\" holds no picture data: its scans are empty or missing."),
                             path),
            FailureKind::PictureUnusable);
    if (layout.m_coefficientBytes > kMaxDecoderBytes)
        return Result::Fail(
            wxString::Format(_("The picture \"%s\" is too large to decode: its decoder alone would "
                               "need %lld MB, more than the %lld MB it may have."),
                             path, layout.m_coefficientBytes >> 20, kMaxDecoderBytes >> 20),
            FailureKind::PictureUnusable);
    return Result::Ok();
}

int ScaledSide(int side, int eighths)
{
    return static_cast<int>((static_cast<long long>(side) * eighths + 7) / 8);
}

// The error manager comes first, so that libjpeg's pointer to it is a pointer to the whole.
struct JpegErrorTrap
{
    jpeg_error_mgr m_manager;
    jpeg_progress_mgr m_progress;
    std::jmp_buf m_jump;
    const wxString* m_path;
    Result* m_failure; // set just before the jump back
};

JpegErrorTrap& TrapOf(j_common_ptr info)
{
    return *reinterpret_cast<JpegErrorTrap*>(info->err);
}

// Kept apart from Abandon, so that nothing with a destructor is left on the stack by the jump.
void SetFailure(JpegErrorTrap& trap, const wxString& why)
{
    *trap.m_failure =
        Result::Fail(wxString::Format(_("The picture \"%s\" could not be read: %s."), *trap.m_path, why),
                     FailureKind::PictureUnusable);
}

void SetTooManyScans(j_common_ptr info)
{
    SetFailure(TrapOf(info),
               wxString::Format(_("it has more than %d scans, more than any encoder writes"), kMaxJpegScans));
}

void SetBadProgression(j_common_ptr info)
{
    SetFailure(TrapOf(info), _("its scans are not in an order that any encoder writes"));
}

void SetNothingBeforeDamage(j_common_ptr info)
{
    SetFailure(TrapOf(info),
               _("it is damaged or cut short before its first rows, so there is nothing of it to show"));
}

void SetTooLarge(j_common_ptr info)
{
    *TrapOf(info).m_failure =
        Result::Fail(wxString::Format(_("The picture \"%s\" is too large to decode: its decoder alone "
                                        "would need more than the %lld MB it may have."),
                                      *TrapOf(info).m_path, kMaxDecoderBytes >> 20),
                     FailureKind::PictureUnusable);
}

void SetUnreadable(j_common_ptr info)
{
    *TrapOf(info).m_failure = Unreadable(*TrapOf(info).m_path);
}

// Jumps back to the decoder with the failure that set names.
[[noreturn]] void Abandon(j_common_ptr info, void (*set)(j_common_ptr))
{
    set(info);
    std::longjmp(TrapOf(info).m_jump, 1);
}

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    // Coefficients beyond the memory allowed to libjpeg end in a request for a backing store.
    const int code = info->err->msg_code;
    Abandon(info, code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? SetTooLarge : SetUnreadable);
}

// Called before every row of every scan is taken in: the scan count that the walk of the markers
// checked, held once more by the decoder's own count.
void JpegProgress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        Abandon(info, SetTooManyScans);
}

// libjpeg reports damage as warnings and goes on with zeros, which gives a flat grey picture. Damage
// after the first rows of real data keeps what is there, as browsers show a file cut short; damage
// before them leaves nothing to show. A scan out of order is never written by an encoder and lets a
// file repeat scans without end, so it is refused at once.
void JpegWarning(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    const auto decoder = reinterpret_cast<j_decompress_ptr>(info);
    switch (info->err->msg_code)
    {
    case JWRN_BOGUS_PROGRESSION:
        Abandon(info, SetBadProgression);
    case JWRN_HIT_MARKER:
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        if (decoder->input_scan_number <= 1 && decoder->input_iMCU_row == 0)
            Abandon(info, SetNothingBeforeDamage);
        break;
    default:
        break;
    }
}

// CMYK as photo editors store it in a JPEG, every channel inverted: the ink's complement is already
// the light that passes, so each colour is its channel dimmed by the black one.
void CmykRowToRgb(const unsigned char* cmyk, int width, unsigned char* rgb)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3)
    {
        const unsigned k = cmyk[3];
        rgb[0] = static_cast<unsigned char>(cmyk[0] * k / 255);
        rgb[1] = static_cast<unsigned char>(cmyk[1] * k / 255);
        rgb[2] = static_cast<unsigned char>(cmyk[2] * k / 255);
    }
}

// Kept free of objects with destructors: a decoding error jumps straight back here. With a reduction,
// the rows go to it instead of into the picture, which the caller has made at the reduced size.
// An error jump leaves its failure in jumpFailure, which lies outside this function: a local changed
// between setjmp and the jump would have no certain value after it.
Result DecodeJpeg(std::FILE* file, const wxString& path, int eighths, PixelImage& picture,
                  StreamingBoxReduction* reduction, Result& jumpFailure)
{
    jpeg_decompress_struct info;
    JpegErrorTrap trap;
    // A CMYK row is read here and turned into RGB; freed on every way out, the error jump included.
    unsigned char* volatile cmykRow = nullptr;
    info.err = jpeg_std_error(&trap.m_manager);
    trap.m_manager.error_exit = JpegErrorExit;
    trap.m_manager.emit_message = JpegWarning;
    trap.m_progress = jpeg_progress_mgr{};
    trap.m_progress.progress_monitor = JpegProgress;
    trap.m_path = &path;
    trap.m_failure = &jumpFailure;
    if (setjmp(trap.m_jump))
    {
        std::free(cmykRow);
        jpeg_destroy_decompress(&info);
        return jumpFailure;
    }
    jpeg_create_decompress(&info);
    info.progress = &trap.m_progress;
    // Without a backing store, coefficients beyond this fail at the start instead of being allocated.
    info.mem->max_memory_to_use = static_cast<long>(kMaxDecoderBytes);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // The decoder scales in its inverse transform, which costs nothing and averages properly.
    info.scale_num = eighths;
    info.scale_denom = 8;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    const bool sizeOk = reduction ? width == reduction->SourceWidth() && height == reduction->SourceHeight()
                                  : picture.Create(width, height);
    if (sizeOk && cmyk)
        cmykRow = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * 4));
    if (info.output_components != (cmyk ? 4 : 3) || !sizeOk || (cmyk && !cmykRow))
    {
        std::free(cmykRow);
        jpeg_destroy_decompress(&info);
        return Unreadable(path);
    }
    const size_t stride = static_cast<size_t>(info.output_width) * 3;
    // Reads count rows into rows: straight for RGB, through the CMYK row otherwise.
    const auto readRows = [&info, cmyk, width, &cmykRow](JSAMPROW* rows, int count)
    {
        for (int done = 0; done < count;)
        {
            if (!cmyk)
            {
                done += static_cast<int>(jpeg_read_scanlines(&info, rows + done, count - done));
                continue;
            }
            JSAMPROW row = cmykRow;
            if (jpeg_read_scanlines(&info, &row, 1) == 1)
                CmykRowToRgb(cmykRow, width, rows[done++]);
        }
    };
    if (reduction)
    {
        JSAMPROW rows[256];
        while (info.output_scanline < info.output_height)
        {
            unsigned char* slice = reduction->NextSlice();
            const int count = std::min<int>(reduction->RowsPerSlice(), height - info.output_scanline);
            for (int i = 0; i < count; ++i)
                rows[i] = slice + i * stride;
            readRows(rows, count);
            reduction->Submit(count);
        }
    }
    else
    {
        unsigned char* data = picture.GetData();
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = data + info.output_scanline * stride;
            readRows(&row, 1);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(cmykRow);
    return Result::Ok();
}

// The largest output, among those of libjpeg's scales that are still at least neededSize: 1/8 to 4/8,
// or the whole picture.
int GetJpegScale(const wxSize& trueSize, const wxSize& neededSize)
{
    if (neededSize.GetWidth() <= 0 || neededSize.GetHeight() <= 0)
        return 8;
    // Scales above one half leave the box filter that follows too little to average over: the
    // result then drifts from a full decode (measured about 40 dB at 6/8 against 42 to 47 dB at one
    // half and below), so such pictures are decoded whole.
    for (int eighths = 1; eighths <= 4; ++eighths)
        if (ScaledSide(trueSize.GetWidth(), eighths) >= neededSize.GetWidth() &&
            ScaledSide(trueSize.GetHeight(), eighths) >= neededSize.GetHeight())
            return eighths;
    return 8;
}

class JpegFormatImpl : public PictureFormat
{
public:
    const std::vector<const char*>& GetExtensions() const override
    {
        static const std::vector<const char*> kExtensions = {"jpg", "jpeg"};
        return kExtensions;
    }

    bool HasSignature(const unsigned char* start) const override
    {
        return start[0] == 0xFF && start[1] == 0xD8;
    }

    ResultOr<wxSize> ReadDeclaredSize(HeaderReader& in, const wxString& path) const override
    {
        wxSize size;
        if (!ReadJpegSize(in, size))
            return Unreadable(path);
        return size;
    }

    wxSize GetDecodedSize(const wxSize& declaredSize, const wxSize& neededSize) const override
    {
        const int eighths = GetJpegScale(declaredSize, neededSize);
        return wxSize(ScaledSide(declaredSize.GetWidth(), eighths),
                      ScaledSide(declaredSize.GetHeight(), eighths));
    }

    ResultOr<PixelImage> Decode(std::FILE* file, const DecodeRequest& request) const override
    {
        const Result affordable = CheckJpegCost(request.m_path);
        if (!affordable)
            return affordable;
        const int eighths = GetJpegScale(request.m_declaredSize, request.m_neededSize);
        PixelImage picture;
        std::unique_ptr<StreamingBoxReduction> reduction;
        const Result started = StartReduction(GetDecodedSize(request.m_declaredSize, request.m_neededSize),
                                              request, picture, reduction);
        if (!started)
            return started;
        Result jumpFailure = Result::Ok();
        const Result decoded =
            DecodeJpeg(file, request.m_path, eighths, picture, reduction.get(), jumpFailure);
        if (!decoded)
            return decoded;
        if (reduction)
            reduction->Finish();
        return picture;
    }
};

} // namespace

const PictureFormat& JpegFormat()
{
    static const JpegFormatImpl kFormat;
    return kFormat;
}
