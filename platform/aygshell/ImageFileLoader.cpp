// The shell's picture-file loader: the first frame of any file the Windows
// Imaging Component decodes (GIF, JPEG, PNG, BMP, ...) as a plain 24-bit
// colour bitmap. Transparency is not kept: callers that want it key on a
// colour themselves.
#include "aygshell.h"

#include "Handles.h"

#include <wincodec.h>

#include <memory>
#include <new>
#include <stdint.h>

namespace {

// The bounds every picture reader of the editor applies (kMaxPictureSide and
// kMaxPicturePixels of its ImageLimits.h), repeated here so that the shell
// library does not depend on the editor's sources.
constexpr uint64_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 24;

// COM for the time of one call. The caller may have initialised COM on this
// thread already, possibly in the other threading mode: then COM is usable
// as it is (RPC_E_CHANGED_MODE) and is left alone. Only an initialisation of
// ours that succeeded (S_OK, or S_FALSE when it was already initialised in
// the same mode) is balanced by CoUninitialize.
class ComScope {
  public:
    ComScope() {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        initialised_ = SUCCEEDED(result);
        usable_ = initialised_ || result == RPC_E_CHANGED_MODE;
    }
    ~ComScope() {
        if (initialised_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool usable() const { return usable_; }

  private:
    bool initialised_ = false;
    bool usable_ = false;
};

// A bottom-up 24-bit DIB section; null unless both the handle and the pixel
// storage exist.
HBITMAP NewBottomUpSection(UINT width, UINT height, uint8_t** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = static_cast<LONG>(height); // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* storage = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &storage, nullptr, 0);
    if (bitmap && !storage) {
        DeleteObject(bitmap);
        return nullptr;
    }
    *bits = static_cast<uint8_t*>(storage);
    return bitmap;
}

// Reads the picture row by row as 32-bit BGRA and keeps blue, green and red
// in bottom-up 24-bit rows. The 32-bit form is the one that every decoder's
// pixels convert to: Wine's converter has no direct way from palette
// pictures to 24 bits. BGRA rather than premultiplied, so that transparent
// pixels keep their own colour, as a plain colour bitmap of the file would.
bool CopyRowsBottomUp(IWICBitmapSource* source, UINT width, UINT height, uint8_t* bits) {
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[size_t(width) * 4]);
    if (!row) return false;
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    for (UINT y = 0; y < height; y++) {
        const WICRect rect = {0, static_cast<INT>(y), static_cast<INT>(width), 1};
        if (FAILED(source->CopyPixels(&rect, width * 4, width * 4, row.get()))) return false;
        uint8_t* target = bits + size_t(height - 1 - y) * stride;
        for (UINT x = 0; x < width; x++) {
            target[x * 3 + 0] = row[x * 4 + 0];
            target[x * 3 + 1] = row[x * 4 + 1];
            target[x * 3 + 2] = row[x * 4 + 2];
        }
    }
    return true;
}

// COM must be usable on the calling thread; every interface is released
// before this returns.
HBITMAP DecodeFirstFrame(const wchar_t* path) {
    ComRef<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.OutVoid()))) {
        return nullptr;
    }
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.Out()))) {
        return nullptr;
    }
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out()))) return nullptr;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height))) return nullptr;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        uint64_t(width) * height > kMaxPixels) {
        return nullptr;
    }
    ComRef<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
        return nullptr;
    }
    uint8_t* bits = nullptr;
    HBITMAP bitmap = NewBottomUpSection(width, height, &bits);
    if (!bitmap) return nullptr;
    if (!CopyRowsBottomUp(converter.get(), width, height, bits)) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

} // namespace

extern "C" HBITMAP WINAPI SHLoadImageFile(LPCWSTR path) {
    if (!path || !*path) return nullptr;
    ComScope com;
    if (!com.usable()) return nullptr;
    return DecodeFirstFrame(path);
}
