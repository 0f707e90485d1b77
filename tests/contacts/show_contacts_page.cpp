// show_contacts_page PAGE PNG [TEXT]: renders a saved contacts page in a text
// browser, offscreen, scrolled to the first TEXT when one is given, and saves
// a picture of it; for looking at the page (accents, CJK, orange recovered
// contacts), not run by CTest.
#include <QApplication>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QTextBrowser browser;
    browser.resize(900, 1400);
    browser.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    browser.show();
    app.processEvents();
    if (argc > 3 && browser.find(QString::fromLocal8Bit(argv[3]))) {
        browser.ensureCursorVisible();
        browser.verticalScrollBar()->setValue(browser.verticalScrollBar()->value() + 500);
    }
    app.processEvents();
    return browser.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
