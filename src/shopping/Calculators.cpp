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
// Money beyond this many cents has no exact double, so neither a field nor the work tables
// could hold it to the cent.
constexpr Cents kMostCents = Cents(1) << 53;

double cents(double value)
{
    return roundHalfEven(value, 2);
}

// Months are counted whole, from 1 to what a schedule can hold.
bool wholeMonths(double months)
{
    return months >= 1 && months <= kMostMonths && months == std::floor(months);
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
        .require(wholeMonths(*input.months), CalculatorText::monthsRange(), monthsField);
    return checks.result();
}

// A result too large to show is refused with the focus on the amount.
Validation checkFinite(double value, const char* field)
{
    if (std::isfinite(value))
        return std::nullopt;
    return ValidationFailure {CalculatorText::tooLarge(), QLatin1String(field)};
}

// Money that a schedule counts in cents: a payment, or the amount it pays off.
bool withinCents(double value)
{
    return std::isfinite(value) && std::fabs(value) * 100 <= double(kMostCents);
}

Validation checkPayment(const PaymentInput& input, double payment, const char* field)
{
    if (withinCents(payment) && withinCents(*input.amount))
        return std::nullopt;
    return ValidationFailure {CalculatorText::tooLarge(), QLatin1String(field)};
}

// 128 bits hold a balance in cents times the digits of a rate without overflow.
__extension__ typedef __int128 ScheduleWide;

// The yearly percent as the decimal it was typed as (the shortest text that reads back as the
// same double): digits over a power of ten. A balance whose interest is an exact half cent in
// decimal is then seen as one, as it would not be through the binary double.
struct TypedRate {
    ScheduleWide numerator = 0; // the rate is numerator / denominator
    ScheduleWide denominator = 1;
};

std::optional<TypedRate> typedRate(double rate)
{
    // Past a billion billion percent no month's interest could be counted anyway; and the
    // exponent bounds the power of ten below.
    if (!(std::fabs(rate) <= 1e18))
        return std::nullopt;
    // "7.15e+00": at most 17 digits and an exponent.
    const QString text = QString::number(rate, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const QString mantissa = text.left(e);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    bool ok = false;
    const qint64 digits = QString(mantissa).remove(QLatin1Char('.')).toLongLong(&ok);
    const int exponent = text.mid(e + 1).toInt() - int(point < 0 ? 0 : mantissa.size() - point - 1);
    if (!ok || exponent < -30)
        return std::nullopt;
    TypedRate typed;
    typed.numerator = digits;
    for (int i = 0; i < exponent; ++i)
        typed.numerator *= 10;
    for (int i = 0; i > exponent; --i)
        typed.denominator *= 10;
    return typed;
}

// n / d rounded to the nearest whole number, a half going to the even one (d > 0).
ScheduleWide divideHalfEven(ScheduleWide n, ScheduleWide d)
{
    ScheduleWide quotient = n / d;
    ScheduleWide remainder = n % d;
    // Division truncates towards zero: bring the remainder to [0, d).
    if (remainder < 0) {
        remainder += d;
        --quotient;
    }
    const ScheduleWide twice = 2 * remainder;
    if (twice > d || (twice == d && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

std::optional<Cents> toCents(double amount)
{
    if (!withinCents(amount))
        return std::nullopt;
    return Cents(std::llround(roundHalfEven(amount * 100)));
}

bool fitsCents(ScheduleWide cents)
{
    return cents <= kMostCents && cents >= -kMostCents;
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
    result.failure = checkPayment(input, result.payment, "LoanAmt");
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
    result.failure = checkPayment(input, result.payment, "LeaseAmt");
    return result;
}

PaymentSchedule paymentSchedule(const ScheduleInput& input)
{
    const bool lease = input.leaseSalesTax.has_value();
    PaymentSchedule schedule;
    if (!wholeMonths(input.months)) {
        schedule.failure = ValidationFailure {CalculatorText::monthsRange(),
            lease ? QStringLiteral("LeaseMths") : QStringLiteral("LoanMths")};
        return schedule;
    }
    const auto tooLarge = [&] {
        schedule.failure = ValidationFailure {CalculatorText::tooLarge(),
            lease ? QStringLiteral("LeaseAmt") : QStringLiteral("LoanAmt")};
        schedule.rows.clear();
        return schedule;
    };
    const std::optional<Cents> amount = toCents(input.amount);
    const std::optional<Cents> payment = toCents(input.payment);
    const std::optional<Cents> tax = toCents(input.leaseSalesTax.value_or(0));
    const std::optional<Cents> residual = toCents(input.residual);
    const std::optional<TypedRate> rate = typedRate(input.rate);
    if (!amount || !payment || !tax || !residual || !rate)
        return tooLarge();

    // A month's interest is the balance times the rate, a yearly percent, over 100 and 12.
    const ScheduleWide perMonth = rate->denominator * 1200;
    const ScheduleWide paid = ScheduleWide(*payment) - *tax;
    schedule.rows.reserve(input.months + 1);
    ScheduleWide balance = *amount;
    for (int month = 0; month <= input.months; ++month) {
        ScheduleWide interest = 0;
        ScheduleWide principal = 0;
        if (month > 0) {
            interest = divideHalfEven(balance * rate->numerator, perMonth);
            principal = paid - interest;
            balance -= principal;
        }
        const ScheduleWide shown = balance + *residual;
        // Each figure must stay exact for the next month and for the work tables.
        if (!fitsCents(interest) || !fitsCents(principal) || !fitsCents(balance)
            || !fitsCents(shown))
            return tooLarge();
        schedule.rows.append({month, Cents(interest), Cents(principal), Cents(shown)});
    }
    return schedule;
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
    // A payment worked out from these months passed this; it holds the conversion below.
    if (!checks.result())
        checks.require(wholeMonths(*fields.months), CalculatorText::monthsRange(),
            fields.lease ? "LeaseMths" : "LoanMths");
    if ((print.refusal = checks.result()))
        return print;
    print.schedule.amount = *fields.amount;
    print.schedule.rate = *fields.rate;
    print.schedule.months = int(*fields.months);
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
