// Every picture the code names by ":/images/<name>" is compiled into the
// program: a name with no picture behind it shows as an empty icon.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The resource files of the subsystems' libraries, registered by hand as the
// program's code does where it uses them (the macro cannot be used inside a
// namespace).
static void RegisterAllImages()
{
    Q_INIT_RESOURCE(platform_images);
    Q_INIT_RESOURCE(views_images);
    Q_INIT_RESOURCE(startup);
    Q_INIT_RESOURCE(update_images);
    Q_INIT_RESOURCE(app_images);
    Q_INIT_RESOURCE(export_images);
    Q_INIT_RESOURCE(contact_images);
    Q_INIT_RESOURCE(results_images);
    Q_INIT_RESOURCE(recovery_images);
}

namespace {

// name -> the first source file that names it.
QHash<QString, QString> ImageNamesInSources(const QString& sourceFolder)
{
    // A literal name: letters, digits, blanks, dots, dashes and underscores
    // up to the closing quote. Names put together at run time (with %1) are
    // left out.
    static const QRegularExpression literal(QStringLiteral(":/images/([\\w .\\-]+)\""));
    QHash<QString, QString> names;
    QDirIterator files(sourceFolder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : literal.globalMatch(text))
            names.insert(match.captured(1), path);
    }
    return names;
}

} // namespace

class TestImageNames : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedPictureIsCompiledIn()
    {
        RegisterAllImages();
        const QString sources =
            qEnvironmentVariable("KESTRUNE_SOURCE_DIR") + QStringLiteral("/src");
        const QHash<QString, QString> names = ImageNamesInSources(sources);
        // The code names pictures in many places; a handful would mean the
        // search itself went wrong.
        QVERIFY2(names.size() > 30, qPrintable(QString::number(names.size())));
        QStringList missing;
        for (auto name = names.cbegin(); name != names.cend(); ++name) {
            if (!QFile::exists(QStringLiteral(":/images/") + name.key()))
                missing << name.key() + QStringLiteral(" (") + name.value() + QStringLiteral(")");
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestImageNames)
#include "tst_imagenames.moc"
