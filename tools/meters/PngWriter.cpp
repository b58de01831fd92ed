/*
 * Encodes a 24- or 32-bit picture as a PNG through WIC, one row per call, and reports any failure
 * as false. Factory, stream, encoder and frame are created in that order, each from or on top of
 * the ones before, and scoped holders release them on every return path. CoCreateInstance needs
 * COM initialised on the calling thread.
 */
#include "PngWriter.h"

#include <wincodec.h>

namespace {

// Releases a COM interface at the end of a scope.
template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // Gives a creating call the slot to fill. It does not release a pointer already held, so use
    // it on an empty holder.
    T** operator&() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

  private:
    T* p_ = nullptr;
};

} // namespace

bool WritePng(const wchar_t* path, const DIB* picture) {
    if (!path || !picture || !picture->bits) return false;
    const int32_t bitCount = DIBBitCount(picture);
    if (bitCount != 24 && bitCount != 32) return false;

    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    // The || chain stops at the first failure, so no later call goes through a pointer that was
    // not filled.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateStream(&stream)) || FAILED(stream->InitializeFromFilename(path, GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame, nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize((UINT)picture->width, (UINT)picture->height))) {
        return false;
    }
    WICPixelFormatGUID format = bitCount == 32 ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    const WICPixelFormatGUID wanted = format;
    // SetPixelFormat may replace the format with one the encoder supports; rows are passed
    // unconverted, so a substitute is refused.
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted)) return false;
    // The encoder takes rows top first; ours are stored bottom-up.
    const int32_t rowSize = ScanLineSize(picture);
    for (int32_t y = 0; y < picture->height; y++) {
        BYTE* row = ScanLine(picture, y, rowSize);
        if (FAILED(frame->WritePixels(1, (UINT)rowSize, (UINT)rowSize, row))) return false;
    }
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
