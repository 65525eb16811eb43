#pragma once

#include "shopping/CalculatorScreen.h"

// The loan calculator: a loan amount from a deal, and the monthly payment of a loan, with its
// payment schedule printed on request.
class Loan final : public CalculatorScreen {
    Q_OBJECT
public:
    explicit Loan(Workspace& workspace);

private:
    void calculateAmount();
    void calculatePayment();
    SchedulePrintFields printFields() const override;

    QLineEdit* m_deal = nullptr;
    QLineEdit* m_tradein = nullptr;
    QLineEdit* m_salesTaxPercent = nullptr;
    QLineEdit* m_salesTax = nullptr;
    QLineEdit* m_titleCost = nullptr;
    QLineEdit* m_tags = nullptr;
    QLineEdit* m_downpayment = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_rate = nullptr;
    QLineEdit* m_months = nullptr;
    QLineEdit* m_payment = nullptr;
};

// Shopping > Loan Calculator: opens the calculator, or brings the open one to the front.
void ShowLoan(Workspace& workspace);
