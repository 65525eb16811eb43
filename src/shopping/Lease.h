#pragma once

#include "shopping/CalculatorScreen.h"

// The lease calculator: a lease amount from a deal less the residual value, and the monthly
// lease payment with sales tax on it, with its payment schedule printed on request.
class Lease final : public CalculatorScreen {
    Q_OBJECT
public:
    explicit Lease(Workspace& workspace);

private:
    void calculateAmount();
    void calculatePayment();
    SchedulePrintFields printFields() const override;

    QLineEdit* m_deal = nullptr;
    QLineEdit* m_tradein = nullptr;
    QLineEdit* m_titleCost = nullptr;
    QLineEdit* m_tags = nullptr;
    QLineEdit* m_downpayment = nullptr;
    QLineEdit* m_residual = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_rate = nullptr;
    QLineEdit* m_months = nullptr;
    QLineEdit* m_salesTaxPercent = nullptr;
    QLineEdit* m_salesTax = nullptr;
    QLineEdit* m_payment = nullptr;
};

// Shopping > Lease Calculator: opens the calculator, or brings the open one to the front.
void ShowLease(Workspace& workspace);
