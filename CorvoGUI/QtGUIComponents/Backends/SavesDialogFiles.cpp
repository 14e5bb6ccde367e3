/*
 * Turns the text and choices of the load and save dialogs into absolute, cleaned local paths.
 * Typed text is made a path first, with a pasted file URL becoming a local path, and is then
 * resolved against the folder shown. ChosenFile prefers it to the picked entry unless it names a
 * folder, and save paths get the ".cfg" suffix.
 */
#include "CorvoGUI/QtGUIComponents/Backends/SavesDialogFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace nSavesDialogFiles
{

namespace
{

const QString SAVES_FILE_SUFFIX = QStringLiteral(".cfg");

// The typed text as a path: a file URL (pasted) becomes its local path.
QString TypedPath(const QString& typed)
{
    const QString text = typed.trimmed();
    // Only text starting with "file:" goes through QUrl; any other text is used as typed, after
    // trimming.
    return text.startsWith(QLatin1String("file:")) ? QUrl(text).toLocalFile() : text;
}

bool NamesAFolder(const QString& path, const QString& absolute)
{
    // A trailing separator counts even when no such folder exists; without one, only an existing
    // folder counts.
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator()) || QFileInfo(absolute).isDir();
}

// The file a save writes: the path with ".cfg" added unless it ends in it.
QString SavedFile(const QString& path)
{
    // The test ignores case, so "a.CFG" stays as it is, while "Show v1.2" becomes "Show v1.2.cfg".
    return path.endsWith(SAVES_FILE_SUFFIX, Qt::CaseInsensitive) ? path : path + SAVES_FILE_SUFFIX;
}

} // namespace

QString StartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString ChosenFile(const QString& picked, const QString& typed, const QString& folder, bool save)
{
    const QDir shown(folder);
    QString path;
    const QString typedPath = TypedPath(typed);
    if (!typedPath.isEmpty())
    {
        const QString absolute = QDir::cleanPath(shown.absoluteFilePath(typedPath));
        // Typed text naming a folder falls through to picked instead of giving an empty result.
        if (!NamesAFolder(typedPath, absolute))
        {
            path = absolute;
        }
    }
    if (path.isEmpty() && !picked.isEmpty())
    {
        path = QDir::cleanPath(shown.absoluteFilePath(picked));
    }
    if (path.isEmpty())
    {
        return QString();
    }
    return save ? SavedFile(path) : path;
}

QString TypedFolder(const QString& typed, const QString& folder, bool edited, bool save)
{
    const QString typedPath = TypedPath(typed);
    if (typedPath.isEmpty())
    {
        return QString();
    }
    const QString absolute = QDir::cleanPath(QDir(folder).absoluteFilePath(typedPath));
    if (QFileInfo(absolute).isDir())
    {
        // Unedited text equal to the shown folder names nothing.
        return edited || absolute != QDir::cleanPath(QDir(folder).absolutePath()) ? absolute : QString();
    }
    if (!save || NamesAFolder(typedPath, absolute))
    {
        return QString();
    }
    // For a save, "Shows" typed where a folder "Shows.cfg" exists names that folder, the path
    // ChosenFile would give.
    const QString saved = SavedFile(absolute);
    return QFileInfo(saved).isDir() ? saved : QString();
}

bool WouldReplace(const QString& file)
{
    const QFileInfo info(file);
    return !file.isEmpty() && info.exists() && !info.isDir();
}

} // namespace nSavesDialogFiles
