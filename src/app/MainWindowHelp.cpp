// The home window's Help menu and toolbar Help button: help pages from the
// Resources folder and support pages from the links file (the help page
// where the links file names no real address).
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
    OpenUrlWithLaunchServices(SupportEntryAddress(kEmailToSupportKey));
}

void MainWindow::OnViewSupport()
{
    OpenInDefaultBrowser(SupportEntryAddress(kViewSupportLinkKey));
}

void MainWindow::OnGenerateTicket()
{
    OpenInDefaultBrowser(SupportEntryAddress(kSubmitEnquiryLinkKey));
}

void MainWindow::OnKnowledgeBase()
{
    OpenInDefaultBrowser(SupportEntryAddress(kKnowledgeBaseLinkKey));
}
