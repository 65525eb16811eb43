#include "shopping/Lease.h"

#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

Lease::Lease(Workspace& workspace)
    : CalculatorScreen(workspace, QStringLiteral("Lease"), tr("Lease Calculator"))
{
    m_deal = entryField("LeaseDeal");
    m_tradein = entryField("LeaseTradein");
    m_titleCost = entryField("LeaseTitle");
    m_tags = entryField("LeaseTags");
    m_downpayment = entryField("LeaseDwnpymt");
    m_residual = entryField("LeaseResidual");
    QPushButton* calculateAmount = ui::button(tr("&Calculate Lease Amount"), "btnCalc1", this);
    m_amount = entryField("LeaseAmt");
    m_rate = entryField("LeaseIntRate", true);
    m_months = entryField("LeaseMths");
    m_salesTaxPercent = entryField("LeaseSalesTax1", true);
    m_salesTax = resultField("LeaseSalesTax2");
    m_payment = resultField("LeaseMthPymt");
    QPushButton* calculatePayment = ui::button(tr("Calc&ulate Monthly Payment"), "btnCalc2", this);

    QGroupBox* amountFrame = frame(tr("Calculate Lease Amount (not needed)"),
        {{tr("&Deal/Sticker"), m_deal}, {tr("T&rade-in"), m_tradein},
            {tr("T&itle Cost"), m_titleCost}, {tr("Ta&gs"), m_tags},
            {tr("Do&wnpayment"), m_downpayment}, {tr("R&esidual Value at End"), m_residual}},
        calculateAmount);
    QGroupBox* paymentFrame = frame(tr("Calculate Monthly Payment"),
        {{tr("&Lease Amount"), m_amount}, {tr("I&nterest Rate"), m_rate}, {tr("&Months"), m_months},
            {tr("Sales &Tax"), m_salesTaxPercent, m_salesTax}, {tr("Monthly &Payment"), m_payment}},
        calculatePayment);
    arrange(amountFrame, paymentFrame);

    clearOnChange({m_amount, m_rate, m_months, m_salesTaxPercent}, {m_salesTax, m_payment});
    connect(calculateAmount, &QPushButton::clicked, this, &Lease::calculateAmount);
    connect(calculatePayment, &QPushButton::clicked, this, &Lease::calculatePayment);
}

void Lease::calculateAmount()
{
    BusyCursor busy;
    LeaseAmountInput input;
    input.deal = numberIn(m_deal);
    input.tradein = numberIn(m_tradein);
    input.titleCost = numberIn(m_titleCost);
    input.tags = numberIn(m_tags);
    input.downpayment = numberIn(m_downpayment);
    input.residual = numberIn(m_residual);
    const LeaseAmountResult result = CalculateLeaseAmount(input);
    if (refuseCalculation(result.failure))
        return;
    write(m_amount, result.leaseAmount);
    m_amount->setFocus();
}

void Lease::calculatePayment()
{
    const PaymentResult result = CalculateLeasePayment(
        {numberIn(m_amount), numberIn(m_rate), numberIn(m_months), numberIn(m_salesTaxPercent)});
    if (refuseCalculation(result.failure))
        return;
    write(m_salesTax, result.salesTax);
    write(m_payment, result.payment);
}

SchedulePrintFields Lease::printFields() const
{
    SchedulePrintFields fields;
    fields.lease = true;
    fields.amount = numberIn(m_amount);
    fields.rate = numberIn(m_rate);
    fields.months = numberIn(m_months);
    fields.payment = numberIn(m_payment);
    fields.salesTax = numberIn(m_salesTax);
    fields.residual = numberIn(m_residual);
    return fields;
}

void ShowLease(Workspace& workspace)
{
    showCalculator<Lease>(workspace, QStringLiteral("Lease"));
}
