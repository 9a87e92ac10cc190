/*
 * Decodes the first frame of a picture file with Windows Imaging Component and hands it back as
 * RGB pixels. Control runs one way, from factory to decoder, frame, converter, size check and
 * pixel copy, and a failing step ends the call with an error built from the path and a short
 * reason. The COM objects are locals, so an early return releases whatever was created so far.
 */
#include <windows.h>
#include <wincodec.h>

#include "runtime/mpeg1encode/picture_reader.h"

namespace mpeg1encode {
namespace {

// Owns one COM reference. operator& exposes the slot without releasing what it holds, so fill each
// pointer once, and don't copy one: both copies would release the same reference.
template <typename T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p != nullptr) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

}  // namespace

base::Result<RgbPicture> ReadPicture(const std::string& path) {
    const auto fail = [&path](const char* what) { return base::Status::Error(path + ": " + what); };
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Declared before the ComPtr locals so that it is destroyed after them; interfaces must be
    // released before CoUninitialize. S_FALSE (already initialised on this thread) counts as
    // success and needs its own CoUninitialize, while a failed call must not be balanced.
    struct Uninit {
        bool on;
        ~Uninit() {
            if (on) CoUninitialize();
        }
    } uninit{SUCCEEDED(init)};

    const int wideLength = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (wideLength <= 0) return fail("the path cannot be read");
    std::wstring widePath(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath.data(), wideLength);

    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory)))) {
        return fail("the imaging component is not available");
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(widePath.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder))) {
        return fail("not a picture that can be read");
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, &frame))) return fail("the picture holds no frame");
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return fail("the picture's pixels cannot be converted");
    }
    UINT width = 0, height = 0;
    // The limits also keep the byte count below in range: 4095 * 2800 * 4 = 45,864,000 fits a
    // UINT.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxWidth ||
        height > kMaxHeight) {
        return fail("the picture is empty or larger than 4095 x 2800");
    }
    RgbPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<size_t>(width) * height);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(picture.pixels.data())))) {
        return fail("the picture's pixels cannot be read");
    }
    // The fourth byte of 32bppBGR is undefined, and RgbPicture wants it zero.
    for (uint32_t& pixel : picture.pixels) pixel &= 0x00FFFFFF;
    return picture;
}

}  // namespace mpeg1encode
