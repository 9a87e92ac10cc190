// Decoding through Windows Imaging Component: a stream over the caller's
// bytes, the first frame converted to 32-bit BGRA, copied out row by row.
#include "manager/wic_reader_win.h"

#include <objbase.h>
#include <wincodec.h>

#include "manager/manager.h"

namespace pqmgr {
namespace {

// Turns an encoded picture in memory into the manager's pixels through a chain of imaging objects,
// each fed by the one before: factory, stream, decoder, first frame, converter. CopyPixels then
// pulls the whole picture through the chain, and a last pass reduces the alpha channel to a single
// marker bit. A failing step returns an error picture at once, and the holders release whatever
// was made up to then.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_ != nullptr) p_->Release();
    }
    // Meant for an empty holder: storing through this address does not release a pointer already
    // held.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

// The imaging factory straight from the codec library's class object: the
// decoders run in this process and need none of the COM runtime, whose
// start costs seconds on some systems. The library stays loaded.
bool MakeFactory(IWICImagingFactory** factory) {
    // Loaded once, on the first call. A failure is kept too, so later calls return false without
    // another attempt.
    static HMODULE codecs = LoadLibraryA("windowscodecs.dll");
    if (codecs == nullptr) return false;
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    const auto getClassObject =
        reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(codecs, "DllGetClassObject")));
    if (getClassObject == nullptr) return false;
    ComPtr<IClassFactory> classFactory;
    if (FAILED(getClassObject(CLSID_WICImagingFactory, IID_IClassFactory,
                              reinterpret_cast<void**>(classFactory.Out())))) {
        return false;
    }
    return SUCCEEDED(classFactory->CreateInstance(nullptr, IID_IWICImagingFactory, reinterpret_cast<void**>(factory)));
}

}  // namespace

// The stream reads the caller's bytes in place, so they have to stay valid until the function
// returns. The holders go in reverse order, the converter before the frame and stream it draws on.
DecodedPicture ReadWithWic(std::span<const uint8_t> bytes, int32_t sideLimit) {
    // The upper bound also keeps the cast of the length to DWORD below from losing bits.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFFu) return PictureError("unknown file type");
    ComPtr<IWICImagingFactory> factory;
    if (!MakeFactory(factory.Out())) return PictureError("no picture decoders on this system");
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())))) {
        return PictureError("cannot read the picture");
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.Out()))) {
        return PictureError("unknown file type");
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out()))) return PictureError("damaged picture");
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom))) {
        return PictureError("damaged picture");
    }
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return PictureError("damaged picture");
    // Checked before the pixels are allocated, so a picture that claims a huge size costs no
    // memory. sideLimit must not be negative, as the cast would make it a very large limit.
    if (width > UINT(sideLimit) || height > UINT(sideLimit)) return PictureError("picture too large");
    DecodedPicture picture;
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.pixels.resize(size_t(width) * height);
    // The null rectangle asks for the whole picture. Stride and buffer size are in bytes: a 2 x 1
    // picture has 8 for both.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(picture.pixels.data())))) {
        return PictureError("damaged picture");
    }
    for (uint32_t& pixel : picture.pixels) {
        // Read as a little-endian number, the BGRA bytes have alpha on top. 0x7F0000FF counts as
        // transparent and keeps its blue beside the marker bit, while 0x800000FF becomes plain
        // 0x000000FF.
        const bool transparent = (pixel >> 24) < 0x80;
        picture.hasAlpha = picture.hasAlpha || transparent;
        pixel = (pixel & 0x00FFFFFFu) | (transparent ? PQ_PIXEL_CLEARED : 0u);
    }
    return picture;
}

}  // namespace pqmgr
