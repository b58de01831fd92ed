/*
 * Writes a picture's rows unconverted into a single-frame PNG using WIC. The checks come first,
 * then the chain from factory to frame, the pixel format, the rows and the two commits; the first
 * failure ends the work with false.
 */
#include "PngWriter.h"

#include "Handles.h"

#include <wincodec.h>

bool WritePng(const wchar_t* path, const DIB* picture) {
    if (!path || !picture || !picture->bits) return false;
    // A picture without a header counts as 0 bits, which the next check rejects.
    const int32_t bitCount = picture->info ? picture->info->bmiHeader.biBitCount : 0;
    if (bitCount != 24 && bitCount != 32) return false;

    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    // Opening the stream for writing creates the file, so a later failure can leave an incomplete
    // one at the path.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.OutVoid())) ||
        FAILED(factory->CreateStream(stream.Out())) || FAILED(stream->InitializeFromFilename(path, GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize((UINT)picture->width, (UINT)picture->height))) {
        return false;
    }
    WICPixelFormatGUID format = bitCount == 32 ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    const WICPixelFormatGUID wanted = format;
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted)) return false;
    // The encoder takes rows top first; ours are stored bottom-up.
    const int32_t rowSize = ScanLineSize(picture);
    // Rows go in sequence because each WritePixels call continues below the last.
    for (int32_t y = 0; y < picture->height; y++) {
        BYTE* row = ScanLine(picture, y, rowSize);
        if (FAILED(frame->WritePixels(1, (UINT)rowSize, (UINT)rowSize, row))) return false;
    }
    // The frame must be committed before the encoder, which then finishes the file.
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
