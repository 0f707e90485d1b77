// The home window's Help menu and toolbar Help button: help pages from the
// Resources folder and support pages from the links file.
#include "app/HelpLinks.h"
#include "app/MainWindow.h"

void MainWindow::OpenHelp()
{
    OpenInDefaultBrowser(ResourceFileUrl(QStringLiteral("/Help/Kestrune.htm")));
}

void MainWindow::OpenHelpToolBar()
{
    OpenInDefaultBrowser(ResourceFileUrl(QStringLiteral("/Help/User_Interface.htm")));
}

void MainWindow::OnEmailSupport()
{
    OpenUrlWithLaunchServices(QStringLiteral("mailto:") + LinkValue(kEmailToSupportKey));
}

void MainWindow::OnViewSupport()
{
    OpenInDefaultBrowser(LinkValue(kViewSupportLinkKey));
}

void MainWindow::OnGenerateTicket()
{
    OpenInDefaultBrowser(LinkValue(kSubmitEnquiryLinkKey));
}

void MainWindow::OnKnowledgeBase()
{
    OpenInDefaultBrowser(LinkValue(kKnowledgeBaseLinkKey));
}
