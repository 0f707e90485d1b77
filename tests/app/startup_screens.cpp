// Pictures of the start-up dialogs for a look by eye (not run by CTest):
//   xvfb-run -a build-asan/tests/app/startup_screens <output folder>
// writes agreement.png and wait.png. Settings and work folders go to a temporary folder.
#include "app/AppStyle.h"
#include "app/QLicenseAgreement.h"
#include "app/QWaitClass.h"
#include "app/state/AppState.h"
#include "platform/ResourceFolder.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(startup);
    ApplyApplicationStyle();
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    QTemporaryDir temp;
    qputenv("KESTRUNE_SETTINGS_DIR", temp.path().toLocal8Bit());
    QSettings(temp.path() + "/Kestrune.conf", QSettings::IniFormat)
        .setValue("Backups/HomeFolder", temp.path() + "/home");
    gResourcesFolder = ApplicationResourceFolder();
    InitWorkFolderPaths(temp.path() + "/AppData/");

    QLicenseAgreement agreement;
    agreement.show();
    QTest::qWait(500);
    agreement.grab().save(output + "/agreement.png");
    agreement.hide();

    QWaitClass wait;
    wait.show();
    QTest::qWait(700);
    wait.grab().save(output + "/wait.png");
    return 0;
}
