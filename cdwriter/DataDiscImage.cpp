#include "cdwriter/DataDiscImage.h"

#include <QFile>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <mutex>

namespace cdwriter {

void initBurnLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        iso_init();
        // Names are handed over as UTF-8 whatever the process locale says.
        iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
        burn::burn_initialize();
        // Messages are collected for GetExtendedError, not printed.
        burn::burn_msgs_set_severities(const_cast<char*>("ALL"), const_cast<char*>("NEVER"), const_cast<char*>("cdwriter: "));
        iso_set_msgs_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"), const_cast<char*>("cdwriter: "));
    });
}

std::unique_ptr<DataDiscImage> DataDiscImage::create(const std::vector<IsoFileEntry>& files, bool sizeOnly, QString* error)
{
    initBurnLibraries();
    std::unique_ptr<DataDiscImage> result(new DataDiscImage);
    ::IsoImage* image = nullptr;
    if (iso_image_new("MP3CD", &image) < 0) {
        *error = QStringLiteral("The disc image cannot be set up");
        return nullptr;
    }
    result->m_image = image;
    iso_image_set_application_id(image, const_cast<char*>("ORVANE CD BURNER"));
    ::IsoDir* root = iso_image_get_root(image);
    for (const IsoFileEntry& file : files) {
        const QByteArray name = file.name.toUtf8();
        const QByteArray path = QFile::encodeName(file.sourcePath);
        const int status = iso_tree_add_new_node(image, root, name.constData(), path.constData(), nullptr);
        if (status < 0) {
            *error = QStringLiteral("%1 cannot be put on the disc: %2")
                         .arg(file.sourcePath, QString::fromUtf8(iso_error_to_msg(status)));
            return nullptr;
        }
    }

    IsoWriteOpts* opts = nullptr;
    if (iso_write_opts_new(&opts, 0) < 0) {
        *error = QStringLiteral("The disc image cannot be set up");
        return nullptr;
    }
    // ISO 9660 level 2 names for old readers, Joliet (up to 103 characters) for Windows,
    // Rock Ridge for everything else; both of the latter keep the names as they are.
    iso_write_opts_set_iso_level(opts, 2);
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_joliet(opts, 1);
    iso_write_opts_set_joliet_long_names(opts, 1);
    iso_write_opts_set_always_gmt(opts, 1);
    iso_write_opts_set_will_cancel(opts, sizeOnly ? 1 : 0);
    // The ring buffer between libisofs's producer thread and the drive: 4 MB, some seconds of
    // a CD recorder's pace, so reading the files never starves it.
    iso_write_opts_set_fifo_size(opts, 2048);
    ::burn_source* source = nullptr;
    const int status = iso_image_create_burn_source(image, opts, &source);
    iso_write_opts_free(opts);
    if (status < 0 || !source) {
        *error = QStringLiteral("The disc image cannot be built: %1").arg(QString::fromUtf8(iso_error_to_msg(status)));
        return nullptr;
    }
    result->m_source = source;
    burn::burn_source* burnSource = result->source();
    result->m_blocks = burnSource->get_size(burnSource) / 2048;
    return result;
}

burn::burn_source* DataDiscImage::source() const
{
    // libisofs and libburn declare the same C struct, one of them outside namespace burn.
    return static_cast<burn::burn_source*>(m_source);
}

DataDiscImage::~DataDiscImage()
{
    if (m_source) {
        // Stops the writer thread libisofs runs behind the source, then frees it.
        burn::burn_source* burnSource = source();
        burnSource->cancel(burnSource);
        burn::burn_source_free(burnSource);
    }
    if (m_image)
        iso_image_unref(static_cast<::IsoImage*>(m_image));
}

} // namespace cdwriter
