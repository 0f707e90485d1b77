// Every window and dialog laid out offscreen with the program's own style and
// fonts: each label, button and list header has room for its whole text, no
// two text buttons touch, and typed text and selected rows are readable
// (a contrast of at least 4.5 to 1).
#include "app/AboutDlg.h"
#include "app/AppStyle.h"
#include "app/FocusFrames.h"
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/QLicenseAgreement.h"
#include "app/UpdateOffer.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "export/SaveEndBox.h"
#include "export/SaveReport.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhoneDescWdgt.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/QTrustDialog.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/MyTreeWidgetItem.h"
#include "results/RecordListLayout.h"
#include "ui_CheckUpdate.h"
#include "ui_DownloadUpdate.h"
#include "ui_WaitDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

namespace {

// Relative luminance and contrast ratio as the web's accessibility rules define them.
double Luminance(const QColor& color)
{
    // Turns a colour channel from 0 to 255 into linear light from 0 to 1. A value of 10 gives
    // about 0.039, which is under the threshold and is just divided by 12.92.
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

// The order of the colours does not matter, since the lighter one is always divided by the darker.
// Equal colours give 1, black and white give 1.05 / 0.05 = 21; the added 0.05 also keeps the
// divisor above zero.
double Contrast(const QColor& first, const QColor& second)
{
    const double a = Luminance(first) + 0.05;
    const double b = Luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

// Names a widget in a report by its chain of parents, outermost first and joined by slashes. A
// level without an object name shows its class name instead.
QString Where(const QWidget* widget)
{
    QStringList names;
    for (const QWidget* level = widget; level; level = level->parentWidget())
        names.prepend(level->objectName().isEmpty()
                          ? QString::fromLatin1(level->metaObject()->className())
                          : level->objectName());
    return names.join(QLatin1Char('/'));
}

// Allowed rounding: a pixel.
constexpr int kSlack = 1;

void CheckLabel(QLabel* label, QStringList& problems)
{
    // A label that shows a picture or an animation has no text to measure.
    if (label->text().isEmpty() || !label->pixmap().isNull() || label->movie())
        return;
    const QRect room = label->contentsRect();
    // Wrapped text adapts to the width it is given, so the question is whether the height suffices
    // at the present width. The size hint used further down describes a preferred size, not this
    // one.
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + kSlack)
            problems << QStringLiteral("%1: wrapped text needs %2 px of height, has %3")
                            .arg(Where(label))
                            .arg(needed)
                            .arg(label->height());
        return;
    }
    // An unwrapped label needs its size hint in both directions. With the slack of one pixel, a
    // need of 101 in 100 passes and 102 is reported.
    const QSize needed = label->sizeHint();
    if (needed.width() > label->width() + kSlack || needed.height() > label->height() + kSlack)
        problems << QStringLiteral("%1: text needs %2x%3, has %4x%5 (\"%6\")")
                        .arg(Where(label))
                        .arg(needed.width())
                        .arg(needed.height())
                        .arg(label->width())
                        .arg(label->height())
                        .arg(label->text().left(60));
    Q_UNUSED(room);
}

void CheckButton(QAbstractButton* button, QStringList& problems)
{
    // The ampersand marks the shortcut letter and is not drawn, so "&Save" is measured as "Save".
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    if (text.isEmpty())
        return;
    int needed = 0;
    // The need of a push button is computed from its text, because its size hint goes through the
    // style and can ask for more than the text takes. For a text of 50 px and a margin of 6 that
    // is 62, and with a 16 px icon 62 + 16 + 4 = 82.
    if (qobject_cast<QPushButton*>(button)) {
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        needed = button->fontMetrics().horizontalAdvance(text) + 2 * margin;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
    } else {
        // For check boxes, radio buttons and other kinds the size hint already counts the
        // indicator beside the text.
        needed = button->sizeHint().width();
    }
    if (needed > button->width() + kSlack ||
        button->fontMetrics().height() > button->height() + kSlack)
        problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                        .arg(Where(button), text)
                        .arg(needed)
                        .arg(button->width());
}

void CheckHeader(QTreeView* view, QStringList& problems)
{
    QHeaderView* header = view->header();
    // A hidden header draws no titles, and without a model there are none to ask for.
    if (header->isHidden() || !view->model())
        return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text =
            view->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
        const int needed = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
        // A stretched last section takes whatever width the view has left over, so its size is not
        // held against its title.
        const bool stretched = header->stretchLastSection() && section == header->count() - 1;
        if (!stretched && needed > header->sectionSize(section) + kSlack)
            problems << QStringLiteral("%1: header \"%2\" needs %3 px, has %4")
                            .arg(Where(view), text.trimmed())
                            .arg(needed)
                            .arg(header->sectionSize(section));
    }
}

void CheckContrast(QWidget* widget, QStringList& problems)
{
    // The active colour group is read explicitly below, so the result does not depend on whether
    // the window has the focus during the run.
    const QPalette& palette = widget->palette();
    const auto check = [&](const char* what, QPalette::ColorRole text, QPalette::ColorRole back) {
        const double ratio =
            Contrast(palette.color(QPalette::Active, text), palette.color(QPalette::Active, back));
        if (ratio < 4.5)
            problems << QStringLiteral("%1: %2 contrast %3:1")
                            .arg(Where(widget), QLatin1String(what))
                            .arg(ratio, 0, 'f', 1);
    };
    if (qobject_cast<QLineEdit*>(widget))
        check("typed text", QPalette::Text, QPalette::Base);
    // Covers trees, lists and tables alike, as they share this base class. Ordinary text and
    // selected text are checked as separate colour pairs.
    if (qobject_cast<QAbstractItemView*>(widget)) {
        check("list text", QPalette::Text, QPalette::Base);
        // A list whose selection colour barely differs from its background
        // shows no selection at all (the device cards, whose texts are their
        // own labels): no selected text to read there.
        if (Contrast(palette.color(QPalette::Active, QPalette::Highlight),
                     palette.color(QPalette::Active, QPalette::Base)) >= 1.2)
            check("selected row", QPalette::HighlightedText, QPalette::Highlight);
    }
}

// Buttons with a text beside each other keep a gap.
void CheckButtonGaps(QWidget* parent, QStringList& problems)
{
    QList<QPushButton*> buttons;
    // Only direct children are compared, because geometry() is relative to the parent and means
    // the same for siblings alone. Deeper buttons get their turn when TextProblems() passes their
    // own parent.
    for (QPushButton* button : parent->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (!button->text().isEmpty() && button->width() > 0)
            buttons << button;
    }
    // Starting the inner loop after the outer index compares each pair once and no button with
    // itself.
    for (qsizetype first = 0; first < buttons.size(); ++first) {
        for (qsizetype second = first + 1; second < buttons.size(); ++second) {
            // Growing one rectangle by 2 px demands at least two free pixels. A button covering x
            // 0 to 99 grows to 101, so a neighbour starting at 101 is reported and one at 102 is
            // not. The same holds vertically.
            const QRect a = buttons[first]->geometry().adjusted(-2, -2, 2, 2);
            if (a.intersects(buttons[second]->geometry()))
                problems << QStringLiteral("%1 and %2 touch")
                                .arg(Where(buttons[first]), buttons[second]->objectName());
        }
    }
}

// Each shown cell of a list's rows has the room its text, icon and box need:
// in width within its column (and, for the column that holds the tree's
// branches, within the list's visible width: nothing to scroll sideways to)
// and in height within its row. Lists that elide on purpose (a long backup
// folder name, a recovered title) are left to their own rule: only the
// columns named in `columns` are looked at, all when it is empty.
void CheckRows(QTreeWidget* list, const QList<int>& columns, QStringList& problems)
{
    QHeaderView* header = list->header();
    // The iterator walks child rows too, not just the top level.
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->isHidden())
            continue;
        for (int column = 0; column < list->columnCount(); ++column) {
            if (list->isColumnHidden(column) || (!columns.isEmpty() && !columns.contains(column)) ||
                item->text(column).isEmpty())
                continue;
            const QModelIndex index = list->indexFromItem(item, column);
            // The view's own option is not at hand, so one is filled with what the delegate needs
            // for its size hint: the viewport's style state, the cell's font, the icon size and
            // the flag that there is text.
            QStyleOptionViewItem option;
            option.initFrom(list->viewport());
            option.font = item->font(column);
            option.fontMetrics = QFontMetrics(option.font);
            option.decorationSize = list->iconSize();
            option.features = QStyleOptionViewItem::HasDisplay;
            const QSize needed = list->itemDelegateForIndex(index)->sizeHint(option, index);
            // A row inside a closed branch has an empty rectangle, and its text then counts as not
            // fitting. The branches to be checked must therefore be open.
            const QRect cell = list->visualRect(index);
            // In column 0 the indentation takes part of the section. With a section of 200, a cell
            // starting at 20 and a viewport of 190, the room is the smaller of 180 and 170, so
            // 170. Other columns have their full section width.
            const int room = column == 0
                                 ? std::min(header->sectionSize(0) -
                                                (cell.x() - header->sectionViewportPosition(0)),
                                            list->viewport()->width() - cell.x())
                                 : header->sectionSize(column);
            // The height is counted from the text's own lines, so one line break makes two lines.
            // From the delegate's hint only the width is used.
            const int textHeight = option.fontMetrics.lineSpacing() *
                                   int(item->text(column).count(QLatin1Char('\n')) + 1);
            if (needed.width() > room + kSlack || textHeight > cell.height() + kSlack)
                problems << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                                .arg(Where(list), item->text(column).left(60))
                                .arg(needed.width())
                                .arg(textHeight)
                                .arg(room)
                                .arg(cell.height());
        }
    }
}

// The folder a save went to reads on at most two lines of the box that ends it.
void CheckSaveEndBox(QMessageBox* box, QStringList& problems)
{
    // This is the object name Qt gives the message box's informative label. A box without that
    // label has no such text to check.
    auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!informative)
        return;
    // The label's height holds its margins (the style sheet's padding) besides its lines.
    const QMargins margins = informative->contentsMargins();
    // Whole lines by integer division: a height of 44 with margins of 4 and 4 and a line spacing
    // of 18 gives 36 / 18 = 2, which is still allowed.
    const int lines =
        (informative->heightForWidth(informative->width()) - margins.top() - margins.bottom()) /
        informative->fontMetrics().lineSpacing();
    if (lines > 2)
        problems << QStringLiteral("the end-of-save box wraps its text over %1 lines at %2 px")
                        .arg(lines)
                        .arg(informative->width());
}

// Expects a window that has already been shown, since the checks compare against the sizes the
// layout gave its widgets. The returned list is empty when everything fits.
QStringList TextProblems(QWidget* top)
{
    QStringList problems;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    // findChildren() does not return the widget it is called on, so the top one is added by hand;
    // its own buttons and colours count as well.
    widgets.prepend(top);
    for (QWidget* widget : widgets) {
        // A widget without an area shows no text. Hidden widgets that do have a size are still
        // checked.
        if (widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            CheckLabel(label, problems);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            CheckButton(button, problems);
        // Separate from the chain above, because a tree needs the header check in addition to the
        // contrast and gap checks that follow for each widget.
        if (auto* tree = qobject_cast<QTreeView*>(widget))
            CheckHeader(tree, problems);
        CheckContrast(widget, problems);
        CheckButtonGaps(widget, problems);
    }
    return problems;
}

// The category tree as a scan of a big backup leaves it: every category with
// a five-digit count.
void FillCategoryTree(QTreeWidget* tree)
{
    // Emptied first, so that the rows measured are just the ones added below.
    tree->clear();
    // The frame is what AddCompletedLeaf() needs to place each leaf, so it is built before the
    // loop. The device title is part of the text to be measured.
    const CategoryTreeFrame frame = BuildCompletedTreeFrame(
        tree, ScanSource::LocalBackup, QStringLiteral("Anna's iPhone (iOS 9.3.5)"));
    for (const CategoryLeaf& leaf : CategoryLeaves())
        AddCompletedLeaf(frame, leaf, 12345);
}

// Rows of the two lists whose dates used to be cut, as the fill makes them.
void FillDateLists(QScanIPhoneRecovery& window)
{
    // Both digits are filled in each part of the date and time, so the text has its full 19
    // characters.
    const QString date = QStringLiteral("12-28-2020 10:59:58");
    // Field 0 is the deleted marker, then the columns' fields in order.
    const QList<std::pair<const char*, QStringList>> rows = {
        {"Calendar",
         {QStringLiteral("N"), QStringLiteral("Dentist"), QStringLiteral("Main Street 8"), date,
          date, QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("5 minutes"),
          QStringLiteral("--"), QStringLiteral("Busy"), QString()}},
        {"Reminders",
         {QStringLiteral("N"), QStringLiteral("Milk"), QStringLiteral("Shopping"),
          QStringLiteral("Completed"), date, QStringLiteral("--"), QStringLiteral("High"),
          QStringLiteral("--"), QString()}}};
    for (const auto& [category, fields] : rows) {
        // The result is used without a null check, so each category named above must have a
        // layout.
        const RecordListLayout* layout = FindRecordListLayout(QLatin1String(category));
        QTreeWidget* list = window.RecordListOf(QLatin1String(category));
        // The layout is applied before the row is added, and the same layout then builds the row,
        // so that fields and columns agree.
        ApplyRecordListLayout(list, *layout);
        list->addTopLevelItem(NewRecordRow(*layout, fields, RecordRowLookOf(*layout)));
        // Undoes an explicit hide, so the list appears together with the page that holds it.
        list->show();
    }
}

// The columns of a record list whose header says it holds dates.
QList<int> DateColumns(QTreeWidget* list)
{
    // Matches the header text with a capital D. If no header matches, the list is empty, and
    // CheckRows() then looks at all columns instead of none.
    QList<int> columns;
    for (int column = 0; column < list->columnCount(); ++column) {
        if (list->headerItem()->text(column).contains(QLatin1String("Date")))
            columns << column;
    }
    return columns;
}

// A dialog that carries a generated form and nothing else.
template <class Form> class FormDialog : public QDialog
{
public:
    // The form is a member and so already exists when the constructor's body sets it up on this
    // dialog.
    FormDialog() { form.setupUi(this); }
    Form form;
};

} // namespace

// initTestCase() runs once, then everyTextFits() once for each row of its data function, and
// cleanupTestCase() at the end.
class TestLabelFit : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // One main window serves all rows: it is shown itself, is the parent of the about dialog and
    // is set as gMainWindow. It is deleted in cleanupTestCase().
    MainWindow* home = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // The fake device backend, the resource paths and the work folder are all set before the
        // first window is constructed, so that window already finds them.
        Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
        gResourcesFolder = qEnvironmentVariable("KESTRUNE_SOURCE_DIR") + QStringLiteral("/data");
        gLinkPlistPath = gResourcesFolder + QStringLiteral("/KestruneLink.plist");
        InitWorkFolderPaths(work.path() + QStringLiteral("/AppData/"));
        home = new MainWindow;
    }

    // Each name becomes a row that passes or fails by itself. A new name also needs a branch in
    // everyTextFits(); without one no widget is chosen and the check for it fails.
    void everyTextFits_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window : {"home",
                                   "about",
                                   "agreement",
                                   "wait",
                                   "check update",
                                   "download update",
                                   "minor update",
                                   "major update",
                                   "backup page",
                                   "backup page, empty",
                                   "device list",
                                   "device card",
                                   "trust page",
                                   "cloud page",
                                   "result page",
                                   "progress panel",
                                   "busy dialog",
                                   "password dialog",
                                   "password dialog, wrong password",
                                   "save dialog",
                                   "save progress",
                                   "save end",
                                   "result page, every category",
                                   "calendar and reminders lists"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void everyTextFits()
    {
        QFETCH(QString, window);
        // Each row starts from reset state. The globals assigned after the two calls must stay
        // after them, or the resets could undo them.
        ResetRecoveryState();
        ResetRecoveryWindowState();
        gMainWindow = home;
        gRecoverFromDevice = false;
        gLocalBackupList.clear();
        // An exact match, so the "backup page, empty" row keeps an empty list. The entry has to be
        // there before the recovery window is made, because the simulated click further down takes
        // the first row of its tree.
        if (window == QLatin1String("backup page")) {
            iTunesBackupStruct backup;
            backup.name = QStringLiteral("Anna's iPhone");
            backup.lastBackupDate = QStringLiteral("September 28 2016,12:07:09 pm");
            backup.osVersion = QStringLiteral("10.0.2");
            backup.backupFolder = work.path() + QStringLiteral("/b1");
            gLocalBackupList << backup;
        }
        // Three kinds of ownership meet here: `owned` deletes dialogs built for the row,
        // `recovery` is deleted by hand at the end, and `shown` merely points at the widget to
        // measure.
        std::unique_ptr<QWidget> owned;
        QScanIPhoneRecovery* recovery = nullptr;
        QWidget* shown = nullptr;
        if (window == QLatin1String("home")) {
            shown = home;
        } else if (window == QLatin1String("about")) {
            // Although the main window is the parent, deleting the dialog first is fine in Qt: a
            // child takes itself out of its parent's list.
            owned.reset(new AboutDlg(home));
        } else if (window == QLatin1String("agreement")) {
            owned.reset(new QLicenseAgreement);
        } else if (window == QLatin1String("wait")) {
            owned.reset(new FormDialog<Ui::WaitDlg>);
        } else if (window == QLatin1String("check update")) {
            owned.reset(new FormDialog<Ui_CheckUpdate>);
        } else if (window == QLatin1String("download update")) {
            owned.reset(new FormDialog<Ui_DownloadUpdate>);
        } else if (window == QLatin1String("minor update")) {
            owned.reset(new QShowUpdate(nullptr, QStringLiteral("https://updates.kestrune.org/")));
        } else if (window == QLatin1String("major update")) {
            owned.reset(new QMajorUpdate(nullptr, QStringLiteral("https://updates.kestrune.org/")));
        } else if (window == QLatin1String("save end")) {
            // The report stays empty; what matters is the long destination path, whose wrapping
            // CheckSaveEndBox() measures.
            SaveReport report;
            auto* box = new QMessageBox;
            PrepareSaveEndBox(*box, ComposeSaveEndMessage(
                                        report, QStringLiteral("/home/anna/Desktop/Anna's iPhone/"
                                                               "Fri, January 2 2026, 03.04.05/")));
            owned.reset(box);
        } else if (window == QLatin1String("device card")) {
            auto* card = new QIPhoneDescWdgt;
            card->labelDeviceName->setText(QStringLiteral("Anna's iPhone"));
            card->labelDeviceType->setText(QStringLiteral("iPhone 6s Plus"));
            card->labelSerialNo->setText(QStringLiteral("C39XK1ABCD12"));
            owned.reset(card);
        } else {
            // The remaining names are pages or dialogs of the recovery window. It is built with 2
            // for the cloud page and 1 otherwise, and gCloudPage is read only after that
            // constructor has run.
            recovery =
                new QScanIPhoneRecovery(nullptr, window == QLatin1String("cloud page") ? 2 : 1);
            // The prefix match takes in both backup rows, the filled and the empty one. The result
            // page and password dialog names are matched in the same way.
            if (window.startsWith(QLatin1String("backup page")))
                shown = recovery;
            else if (window == QLatin1String("device list"))
                shown = recovery->deviceListPage;
            else if (window == QLatin1String("trust page"))
                shown = recovery->trustPage;
            else if (window == QLatin1String("cloud page"))
                shown = gCloudPage;
            else if (window.startsWith(QLatin1String("result page")) ||
                     window == QLatin1String("calendar and reminders lists"))
                shown = recovery->resultPage;
            else if (window == QLatin1String("progress panel"))
                shown = recovery->resultPage; // the panel lies inside the result page
            else if (window == QLatin1String("busy dialog"))
                shown = recovery->progressWait;
            else if (window.startsWith(QLatin1String("password dialog")))
                shown = recovery->encPassDialog;
            else if (window == QLatin1String("save dialog"))
                shown = recovery->saveDialog;
            else if (window == QLatin1String("save progress"))
                shown = recovery->saveProgressDialog;
            // The error line is shown directly, without entering a password, so that its text is
            // measured too.
            if (window == QLatin1String("password dialog, wrong password"))
                recovery->encPassDialog->label_Error->show();
            // Emitting the signal runs the same handlers as a click on the first backup, so the
            // page is measured in its selected state.
            if (window == QLatin1String("backup page"))
                emit recovery->treeWidget->itemClicked(recovery->treeWidget->topLevelItem(0), 0);
            if (window == QLatin1String("result page, every category"))
                FillCategoryTree(recovery->resultPage->treeWidget);
            if (window == QLatin1String("calendar and reminders lists"))
                FillDateLists(*recovery);
            // Set for each row, so the panel doesn't cover the result page when another name is
            // tested.
            recovery->progressPanel->setVisible(window == QLatin1String("progress panel"));
            // The longest line the progress panel shows.
            recovery->progressPanel->ProgressPercentLabel->setText(
                QStringLiteral("Scanning your iCloud backup...100% completed."));
        }
        // The branches that filled `owned` left this pointer null.
        if (!shown)
            shown = owned.get();
        QVERIFY(shown);
        shown->show();
        // The measuring below relies on final sizes, so it waits until the window is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QStringList problems = TextProblems(shown);
        // An empty column list means that all columns are checked. The other call further down
        // passes just the date columns, since other texts in those lists may be elided.
        if (window == QLatin1String("backup page"))
            CheckRows(recovery->treeWidget, {}, problems);
        if (window == QLatin1String("result page, every category"))
            CheckRows(recovery->resultPage->treeWidget, {}, problems);
        if (window == QLatin1String("calendar and reminders lists")) {
            for (const char* category : {"Calendar", "Reminders"}) {
                QTreeWidget* list = recovery->RecordListOf(QLatin1String(category));
                CheckRows(list, DateColumns(list), problems);
            }
        }
        // The cast succeeds for the end-of-save box and gives null for the other windows, which
        // skip this check.
        if (auto* box = qobject_cast<QMessageBox*>(shown))
            CheckSaveEndBox(box, problems);
        shown->hide();
        if (recovery) {
            // Jobs are ended while the window still exists, so none is left working for a deleted
            // object.
            recovery->EndRunningJobs();
            delete recovery;
        }
        // Comes last because a failing QVERIFY2 returns from the function at once; placed earlier,
        // it would skip the hiding and deleting above.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase() { delete home; }
};

// Written out instead of using QTEST_MAIN, because the font resolution is chosen before the
// application object exists.
int main(int argc, char* argv[])
{
    // The program's own font resolution, style and fonts.
    UseLayoutFontResolution();
    QApplication application(argc, argv);
    // Needs the application object, and must run before the test makes its first widget so that
    // all sizes come from the program's style.
    ApplyApplicationStyle();
    TestLabelFit test;
    // The return value is the number of failed tests, so the process exits with 0 when all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_labelfit.moc"
