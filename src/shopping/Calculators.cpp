#include "shopping/Calculators.h"

#include "common/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs a calculation's checks in the order they are written and keeps the first failure.
class Checks {
public:
    Checks& number(const FieldNumber& value, const char* caption, const char* field)
    {
        if (!m_failure && !value) {
            m_failure = ValidationFailure {
                CalculatorText::notNumeric(QLatin1String(caption)), QLatin1String(field)};
        }
        return *this;
    }
    Checks& require(bool holds, const QString& message, const char* field)
    {
        if (!m_failure && !holds)
            m_failure = ValidationFailure {message, QLatin1String(field)};
        return *this;
    }
    const Validation& result() const { return m_failure; }

private:
    Validation m_failure;
};

// Rates below this were typed as a fraction (0.0775) where a percent (7.75) was meant.
constexpr double kLowestRate = 0.2;
// A schedule has a row for each month, and the work tables number them in 16 bits.
constexpr double kMostMonths = 32767;

double cents(double value)
{
    return roundHalfEven(value, 2);
}

// amount / ((1 - (1 + r)^-n) / r) with r the monthly rate.
double annuity(double amount, double yearlyPercent, double months)
{
    const double r = yearlyPercent / 100.0 / 12.0;
    return amount / ((1.0 - std::pow(1.0 + r, -months)) / r);
}

// The checks of Calculate Monthly Payment: the fields in order, then the rate as a percent and
// a month count a schedule can hold.
Validation checkPaymentFields(const PaymentInput& input, bool lease)
{
    const char* rateField = lease ? "LeaseIntRate" : "LoanIntRate";
    const char* monthsField = lease ? "LeaseMths" : "LoanMths";
    Checks checks;
    checks
        .number(
            input.amount, lease ? "Lease Amount" : "Loan Amount", lease ? "LeaseAmt" : "LoanAmt")
        .number(input.rate, "Interest Rate", rateField)
        .number(input.months, "Months", monthsField);
    if (lease)
        checks.number(input.salesTaxPercent, "Sales Tax", "LeaseSalesTax1");
    if (checks.result())
        return checks.result();
    checks.require(*input.rate >= kLowestRate, CalculatorText::rateTyping(), rateField)
        .require(*input.months >= 1 && *input.months <= kMostMonths, CalculatorText::monthsRange(),
            monthsField);
    return checks.result();
}

// A result too large to show is refused with the focus on the amount.
Validation checkFinite(double value, const char* field)
{
    if (std::isfinite(value))
        return std::nullopt;
    return ValidationFailure {CalculatorText::tooLarge(), QLatin1String(field)};
}

} // namespace

QString calculatorResultText(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return {};
    const int magnitude
        = value == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    QString text = QString::number(value, 'f', std::clamp(14 - magnitude, 0, 15));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, locale.negativeSign());
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

LoanAmountResult CalculateLoanAmount(const LoanAmountInput& input)
{
    LoanAmountResult result;
    Checks checks;
    checks.number(input.deal, "Deal/Sticker", "LoanDeal")
        .number(input.tradein, "Trade-in", "LoanTradein")
        .number(input.salesTaxPercent, "Sales Tax", "LoanSalesTax1");
    if ((result.failure = checks.result()))
        return result;
    const double tax = cents((*input.deal - *input.tradein) * *input.salesTaxPercent / 100.0);
    if ((result.failure = checkFinite(tax, "LoanDeal")))
        return result;
    result.salesTax = tax;

    checks.number(input.titleCost, "Title Cost", "LoanTitleCost")
        .number(input.tags, "Tags", "LoanTags")
        .number(input.downpayment, "Downpayment", "LoanDwnpymt");
    if ((result.failure = checks.result()))
        return result;
    result.loanAmount
        = *input.deal - *input.tradein + tax + *input.titleCost + *input.tags - *input.downpayment;
    result.failure = checkFinite(result.loanAmount, "LoanDeal");
    return result;
}

PaymentResult CalculateLoanPayment(const PaymentInput& input)
{
    PaymentResult result;
    if ((result.failure = checkPaymentFields(input, false)))
        return result;
    result.payment = cents(annuity(*input.amount, *input.rate, *input.months));
    result.failure = checkFinite(result.payment, "LoanAmt");
    return result;
}

LeaseAmountResult CalculateLeaseAmount(const LeaseAmountInput& input)
{
    LeaseAmountResult result;
    Checks checks;
    checks.number(input.deal, "Deal/Sticker", "LeaseDeal")
        .number(input.tradein, "Trade-in", "LeaseTradein")
        .number(input.titleCost, "Title Cost", "LeaseTitle")
        .number(input.tags, "Tags", "LeaseTags")
        .number(input.downpayment, "Downpayment", "LeaseDwnpymt")
        .number(input.residual, "Residual Value", "LeaseResidual");
    if ((result.failure = checks.result()))
        return result;
    result.leaseAmount = cents(*input.deal - *input.tradein + *input.titleCost + *input.tags
        - *input.downpayment - *input.residual);
    result.failure = checkFinite(result.leaseAmount, "LeaseDeal");
    return result;
}

PaymentResult CalculateLeasePayment(const PaymentInput& input)
{
    PaymentResult result;
    if ((result.failure = checkPaymentFields(input, true)))
        return result;
    const double base = annuity(*input.amount, *input.rate, *input.months);
    result.salesTax = cents(*input.salesTaxPercent / 100.0 * base);
    result.payment = cents(base + result.salesTax);
    result.failure = checkFinite(result.payment, "LeaseAmt");
    return result;
}

int scheduleMonths(double months)
{
    return static_cast<int>(std::clamp(roundHalfEven(months), 0.0, kMostMonths));
}

QList<ScheduleRow> paymentSchedule(const ScheduleInput& input)
{
    const int n = scheduleMonths(input.months);
    const double payment = input.payment - input.leaseSalesTax.value_or(0);
    QList<ScheduleRow> rows;
    rows.reserve(n + 1);
    double balance = input.amount;
    rows.append({0, 0, 0, balance + input.residual});
    for (int i = 1; i <= n; ++i) {
        const double interest = roundHalfEven(balance * input.rate / 12.0) / 100.0;
        const double principal = payment - interest;
        balance -= principal;
        rows.append({i, interest, principal, balance + input.residual});
    }
    return rows;
}

SchedulePrint checkSchedulePrint(const SchedulePrintFields& fields)
{
    SchedulePrint print;
    Checks checks;
    checks.require(fields.databaseOpen, CalculatorText::noDatabase(), "")
        .require(fields.amount && fields.rate && fields.months && fields.payment
                && (!fields.lease || fields.salesTax),
            CalculatorText::calculateFirst(), "")
        .require(!fields.lease || fields.residual, CalculatorText::residualFirst(), "");
    if ((print.refusal = checks.result()))
        return print;
    print.schedule.amount = *fields.amount;
    print.schedule.rate = *fields.rate;
    print.schedule.months = *fields.months;
    print.schedule.payment = *fields.payment;
    if (fields.lease) {
        print.schedule.leaseSalesTax = *fields.salesTax;
        print.schedule.residual = *fields.residual;
    }
    return print;
}

namespace CalculatorText {

QString notNumeric(const QString& caption)
{
    return caption + QStringLiteral(" is not a numeric field");
}

QString rateTyping()
{
    return QStringLiteral("Interest Rate should be typed as [7.75] for [7.75%]");
}

QString monthsRange()
{
    return QStringLiteral("Months should be a number from 1 to 32767");
}

QString tooLarge()
{
    return QStringLiteral("These numbers are too large to work out a result");
}

QString noDatabase()
{
    return QStringLiteral(
        "Because of the way I print the report, please open or create a database");
}

QString calculateFirst()
{
    return QStringLiteral("Please calculate a Monthly Payment before trying to print");
}

QString residualFirst()
{
    return QStringLiteral("Please enter a Residual Amount before trying to print");
}

} // namespace CalculatorText
