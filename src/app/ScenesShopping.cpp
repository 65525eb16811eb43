#include "app/ScreenshotSession.h"

#include "shell/HelpViewer.h"
#include "shell/MainMenu.h"
#include "shopping/Lease.h"
#include "shopping/Loan.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Types each value into its field, then clicks the button.
void fillAndClick(ChildScreen* screen,
    std::initializer_list<std::pair<const char*, const char*>> values, const char* button)
{
    for (const auto& [field, text] : values)
        screen->findChild<QLineEdit*>(QLatin1String(field))->setText(QLatin1String(text));
    screen->findChild<QPushButton*>(QLatin1String(button))->click();
}

} // namespace

void shoppingScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(false);
    ShowLoan(window);
    if (ChildScreen* loan = window.findScreen(QStringLiteral("Loan"))) {
        fillAndClick(loan,
            {{"LoanDeal", "20,000"}, {"LoanTradein", "5,000"}, {"LoanSalesTax1", "6"},
                {"LoanTitleCost", "50"}, {"LoanTags", "25"}, {"LoanDwnpymt", "1,000"}},
            "btnCalc1");
        fillAndClick(loan, {{"LoanIntRate", "7.75"}, {"LoanMths", "48"}}, "btnCalc2");
        session.shoot(&window, QStringLiteral("Loan"));
        loan->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
    }

    ShowLease(window);
    if (ChildScreen* lease = window.findScreen(QStringLiteral("Lease"))) {
        fillAndClick(lease,
            {{"LeaseDeal", "32,500"}, {"LeaseTradein", "4,000"}, {"LeaseTitle", "50"},
                {"LeaseTags", "25"}, {"LeaseDwnpymt", "2,000"}, {"LeaseResidual", "15,600"}},
            "btnCalc1");
        fillAndClick(lease, {{"LeaseIntRate", "5.9"}, {"LeaseMths", "36"}, {"LeaseSalesTax1", "6"}},
            "btnCalc2");
        session.shoot(&window, QStringLiteral("Lease"));
        lease->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
    }

    window.showHelp(1, 210, QStringLiteral("Loan"));
    if (HelpViewer* help = window.helpViewer()) {
        help->resize(900, 650);
        session.shoot(help, QStringLiteral("Loan-help"));
        window.showHelp(1, 210, QStringLiteral("Lease"));
        session.shoot(help, QStringLiteral("Lease-help"));
        help->close();
    }
}
