// HEIF pictures through libheif, offered to QImageReader as a picture format
// of the program's own (a plugin linked in, registered at run time).
//
// A HEIF file is an ISO base media file:
//
//   byte 0    4 bytes   size of the "ftyp" box (big-endian)
//   byte 4    "ftyp"
//   byte 8    4 bytes   major brand: "heic", "heix", "mif1", ... for pictures
//   byte 12   4 bytes   minor version, then the compatible brands
//
// then a "meta" box that lists the picture items (the primary picture, often
// a grid of 512 x 512 tiles on a phone, and its thumbnail) and an "mdat" box
// with their coded data. libheif reads all of it; this file bounds what it
// is given (file size, declared pixels) and turns its output into a QImage.
//
// This file is compiled with QT_STATICPLUGIN (see CMakeLists.txt): the
// plugin is part of the program, not a file the toolkit looks for.
#include "platform/HeifPictureFormat.h"

#include <QIODevice>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QVariant>
#include <QtPlugin>

#include <libheif/heif.h>

#include <memory>
#include <mutex>

namespace {

constexpr int kMostSide = 1 << 16;

// Owners of libheif's objects, each freed by its own call.
struct ContextFree
{
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree
{
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree
{
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree
{
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;

// The bytes' context and primary picture, or nulls. The bytes must outlive
// both: libheif reads them in place.
struct PrimaryPicture
{
    Context context;
    Handle handle;
};

PrimaryPicture OpenPrimaryPicture(const QByteArray& bytes)
{
    PrimaryPicture picture;
    if (bytes.size() < 12 || !LooksLikeHeif(bytes.left(12)))
        return picture;
    picture.context.reset(heif_context_alloc());
    if (!picture.context)
        return picture;
    heif_context_set_maximum_image_size_limit(picture.context.get(), kMostSide);
    if (heif_context_read_from_memory_without_copy(picture.context.get(), bytes.constData(),
                                                   size_t(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return picture;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(picture.context.get(), &handle).code == heif_error_Ok)
        picture.handle.reset(handle);
    return picture;
}

QSize HandleSize(const heif_image_handle* handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

bool WithinPixelLimit(QSize size)
{
    return size.width() > 0 && size.height() > 0 &&
           int64_t(size.width()) * size.height() <= kMostHeifPixels;
}

// The handle's own smallest thumbnail at least as large as wanted, if any.
Handle ThumbnailAtLeast(const heif_image_handle* primary, QSize wanted)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || count > 16)
        return {};
    heif_item_id ids[16];
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, count);
    Handle best;
    for (int index = 0; index < count; ++index) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[index], &thumbnail).code != heif_error_Ok)
            continue;
        Handle candidate(thumbnail);
        const QSize size = HandleSize(thumbnail);
        if (size.width() < wanted.width() || size.height() < wanted.height() ||
            !WithinPixelLimit(size))
            continue;
        if (!best || int64_t(size.width()) * size.height() <
                         int64_t(HandleSize(best.get()).width()) * HandleSize(best.get()).height())
            best = std::move(candidate);
    }
    return best;
}

// Decodes one picture item into an RGBA image; null when libheif fails.
QImage DecodeHandle(const heif_image_handle* handle)
{
    if (!WithinPixelLimit(HandleSize(handle)))
        return {};
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    if (options)
        options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          options.get())
            .code != heif_error_Ok)
        return {};
    const Image image(decoded);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return {};
    // A copy: the pixels belong to the decoded image, freed on return.
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
}

// QImageReader's reader of one HEIF device: the bytes are read once, on the
// first question, and bounded.
class HeifPictureHandler : public QImageIOHandler
{
public:
    bool canRead() const override
    {
        if (!device() || !LooksLikeHeif(device()->peek(12)))
            return false;
        setFormat("heic");
        return true;
    }

    bool read(QImage* image) override
    {
        if (!ReadBytes())
            return false;
        *image = DecodeHeifPicture(bytes, scaledSize);
        return !image->isNull();
    }

    bool supportsOption(ImageOption option) const override
    {
        return option == Size || option == ScaledSize;
    }

    QVariant option(ImageOption option) const override
    {
        if (option != Size || !const_cast<HeifPictureHandler*>(this)->ReadBytes())
            return {};
        const QSize size = HeifPictureSize(bytes);
        return size.isValid() ? QVariant(size) : QVariant();
    }

    void setOption(ImageOption option, const QVariant& value) override
    {
        if (option == ScaledSize)
            scaledSize = value.toSize();
    }

private:
    bool ReadBytes()
    {
        if (bytesRead)
            return !bytes.isEmpty();
        bytesRead = true;
        if (!device())
            return false;
        bytes = device()->read(kMostHeifFileBytes + 1);
        if (bytes.size() > kMostHeifFileBytes)
            bytes.clear();
        return !bytes.isEmpty();
    }

    QByteArray bytes;
    bool bytesRead = false;
    QSize scaledSize;
};

} // namespace

// The plugin QImageReader asks for the formats "heic" and "heif" and for
// files whose bytes say they are HEIF.
class HeifPicturePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE
                          "HeifPictureFormat.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        if (format == "heic" || format == "heif")
            return CanRead;
        if (!format.isEmpty() || !device || !device->isReadable())
            return {};
        return LooksLikeHeif(device->peek(12)) ? CanRead : Capabilities();
    }

    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        auto* handler = new HeifPictureHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

// Made by moc's output for this file (included below).
extern const QStaticPlugin qt_static_plugin_HeifPicturePlugin();

void RegisterHeifPictureFormat()
{
    static std::once_flag once;
    std::call_once(once, [] {
        heif_init(nullptr);
        qRegisterStaticPluginFunction(qt_static_plugin_HeifPicturePlugin());
    });
}

bool LooksLikeHeif(const QByteArray& start)
{
    if (start.size() < 12 || start.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = start.mid(8, 4);
    for (const char* heifBrand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}) {
        if (brand == heifBrand)
            return true;
    }
    return false;
}

QSize HeifPictureSize(const QByteArray& bytes)
{
    const PrimaryPicture picture = OpenPrimaryPicture(bytes);
    if (!picture.handle)
        return {};
    const QSize size = HandleSize(picture.handle.get());
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

QImage DecodeHeifPicture(const QByteArray& bytes, QSize wanted)
{
    const PrimaryPicture picture = OpenPrimaryPicture(bytes);
    if (!picture.handle || !WithinPixelLimit(HandleSize(picture.handle.get())))
        return {};
    QImage image;
    if (wanted.isValid() && !wanted.isEmpty()) {
        if (const Handle thumbnail = ThumbnailAtLeast(picture.handle.get(), wanted))
            image = DecodeHandle(thumbnail.get());
    }
    if (image.isNull())
        image = DecodeHandle(picture.handle.get());
    if (!image.isNull() && wanted.isValid() && !wanted.isEmpty() && image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

#include "HeifPictureFormat.moc"
