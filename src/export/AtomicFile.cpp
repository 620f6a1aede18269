#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvio::exporting {
namespace {

ExportError WriteError(const QString& path, const QString& cause)
{
    return {ExportError::Kind::WriteFailed, ("Cannot write " + path + ": " + cause).toStdString()};
}

/// Flushes the folder's entry list, so that the rename itself survives a power cut.
void SyncFolder(const QString& file)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
#else
    (void)file;
#endif
}

} // namespace

std::optional<ExportError> ReplaceFile(const std::filesystem::path& path, std::string_view bytes)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(path.native()));
    if (name.isEmpty())
        return WriteError(name, "no file name");
    // QSaveFile writes into a temporary file beside the target, flushes it to disk on commit
    // and renames it over the target; cancelled or failed, it removes the temporary file and
    // leaves the target alone. It never falls back to writing the target in place.
    QSaveFile file(name);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return WriteError(name, file.errorString());
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const QString cause = file.errorString();
        file.cancelWriting();
        return WriteError(name, cause);
    }
    if (!file.commit())
        return WriteError(name, file.errorString());
    SyncFolder(name);
    return std::nullopt;
}

} // namespace tarvio::exporting
