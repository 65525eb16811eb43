#include "shopping/Loan.h"

#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

Loan::Loan(Workspace& workspace)
    : CalculatorScreen(workspace, QStringLiteral("Loan"), tr("Loan Calculator"))
{
    m_deal = entryField("LoanDeal");
    m_tradein = entryField("LoanTradein");
    m_salesTaxPercent = entryField("LoanSalesTax1", true);
    m_salesTax = resultField("LoanSalesTax2");
    m_titleCost = entryField("LoanTitleCost");
    m_tags = entryField("LoanTags");
    m_downpayment = entryField("LoanDwnpymt");
    QPushButton* calculateAmount = ui::button(tr("&Calculate Loan Amount"), "btnCalc1", this);
    m_amount = entryField("LoanAmt");
    m_rate = entryField("LoanIntRate", true);
    m_months = entryField("LoanMths");
    m_payment = resultField("LoanMthPymt");
    QPushButton* calculatePayment = ui::button(tr("Calc&ulate Monthly Payment"), "btnCalc2", this);

    QGroupBox* amountFrame = frame(tr("Calculate Loan Amount (not needed)"),
        {{tr("&Deal/Sticker"), m_deal}, {tr("T&rade-in"), m_tradein},
            {tr("Sales &Tax"), m_salesTaxPercent, m_salesTax}, {tr("T&itle Cost"), m_titleCost},
            {tr("Ta&gs"), m_tags}, {tr("Do&wnpayment"), m_downpayment}},
        calculateAmount);
    QGroupBox* paymentFrame = frame(tr("Calculate Monthly Payment"),
        {{tr("&Loan Amount"), m_amount}, {tr("I&nterest Rate"), m_rate}, {tr("&Months"), m_months},
            {tr("Monthly &Payment"), m_payment}},
        calculatePayment);
    arrange(amountFrame, paymentFrame);

    clearOnChange({m_deal, m_tradein, m_salesTaxPercent}, {m_salesTax});
    clearOnChange({m_amount, m_rate, m_months}, {m_payment});
    connect(calculateAmount, &QPushButton::clicked, this, &Loan::calculateAmount);
    connect(calculatePayment, &QPushButton::clicked, this, &Loan::calculatePayment);
}

void Loan::calculateAmount()
{
    BusyCursor busy;
    LoanAmountInput input;
    input.deal = numberIn(m_deal);
    input.tradein = numberIn(m_tradein);
    input.salesTaxPercent = numberIn(m_salesTaxPercent);
    input.titleCost = numberIn(m_titleCost);
    input.tags = numberIn(m_tags);
    input.downpayment = numberIn(m_downpayment);
    const LoanAmountResult result = CalculateLoanAmount(input);
    // The tax shows even when a later field is refused.
    if (result.salesTax)
        write(m_salesTax, *result.salesTax);
    if (refuseCalculation(result.failure))
        return;
    write(m_amount, result.loanAmount);
    m_amount->setFocus();
}

void Loan::calculatePayment()
{
    BusyCursor busy;
    const PaymentResult result
        = CalculateLoanPayment({numberIn(m_amount), numberIn(m_rate), numberIn(m_months), {}});
    if (refuseCalculation(result.failure))
        return;
    write(m_payment, result.payment);
}

SchedulePrintFields Loan::printFields() const
{
    SchedulePrintFields fields;
    fields.amount = numberIn(m_amount);
    fields.rate = numberIn(m_rate);
    fields.months = numberIn(m_months);
    fields.payment = numberIn(m_payment);
    return fields;
}

void ShowLoan(Workspace& workspace)
{
    showCalculator<Loan>(workspace, QStringLiteral("Loan"));
}
