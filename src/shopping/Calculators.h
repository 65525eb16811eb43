#pragma once

#include "common/Validation.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// The loan and lease calculators: amounts and monthly payments from what the user typed, with
// the checks of each calculation in the order the screens run them. A field's number is given
// as read from its text: no value when the text is not a number. A failure names the field
// (its objectName) that gets the focus back.
using FieldNumber = std::optional<double>;

// A result as the screens write it into a field: plain decimal text with the locale's decimal
// sign, no grouping and no trailing zeros (15 significant digits at most).
QString calculatorResultText(double value, const QLocale& locale = QLocale());

struct LoanAmountInput {
    FieldNumber deal, tradein, salesTaxPercent, titleCost, tags, downpayment;
};
struct LoanAmountResult {
    // Written as soon as the first three fields pass, even when a later check fails.
    std::optional<double> salesTax;
    Validation failure;
    double loanAmount = 0;
};
// Sales tax on deal less trade-in, rounded to the cent; then the loan amount, not rounded.
LoanAmountResult CalculateLoanAmount(const LoanAmountInput& input);

struct PaymentInput {
    FieldNumber amount, rate, months;
    FieldNumber salesTaxPercent; // the lease only
};
struct PaymentResult {
    Validation failure;
    double salesTax = 0; // the lease's tax on each payment
    double payment = 0;
};
// The monthly payment of an annuity at the yearly percent `rate`, rounded to the cent.
PaymentResult CalculateLoanPayment(const PaymentInput& input);

struct LeaseAmountInput {
    FieldNumber deal, tradein, titleCost, tags, downpayment, residual;
};
struct LeaseAmountResult {
    Validation failure;
    double leaseAmount = 0;
};
LeaseAmountResult CalculateLeaseAmount(const LeaseAmountInput& input);
// The base payment as for a loan, the sales tax on it and the payment with tax, each rounded
// to the cent.
PaymentResult CalculateLeasePayment(const PaymentInput& input);

// Money of a schedule, counted in whole cents.
using Cents = qint64;

// One month of a payment schedule; month 0 is the opening balance.
struct ScheduleRow {
    int month = 0;
    Cents interest = 0;
    Cents principal = 0;
    Cents balance = 0; // the lease's balance includes the residual value
};

// What a schedule is worked out from: the fields as they show.
struct ScheduleInput {
    double amount = 0;
    double rate = 0; // yearly percent
    int months = 0;
    double payment = 0;
    std::optional<double> leaseSalesTax; // present for a lease
    double residual = 0; // the lease only
};

struct PaymentSchedule {
    Validation failure; // numbers too large to count in cents
    QList<ScheduleRow> rows;
};

// The amounts are taken to the cent, a half going to the even cent, and the schedule is kept
// in whole cents from there: each month's interest is the balance times the rate as typed (a
// yearly percent) over 12, rounded half to even to the cent. The balance is never corrected
// for rounding.
PaymentSchedule paymentSchedule(const ScheduleInput& input);

// Print Preview's checks, in order, over the fields as they show. The print works on the work
// tables of a database.
struct SchedulePrintFields {
    bool lease = false;
    bool databaseOpen = false;
    FieldNumber amount, rate, months, payment;
    FieldNumber salesTax, residual; // the lease only
};
struct SchedulePrint {
    Validation refusal;
    ScheduleInput schedule; // when nothing was refused
};
SchedulePrint checkSchedulePrint(const SchedulePrintFields& fields);

// Texts of the calculators, shared with the tests and the command line.
namespace CalculatorText {
QString notNumeric(const QString& caption); // "... is not a numeric field"
QString rateTyping();
QString monthsRange();
QString tooLarge();
QString noDatabase();
QString calculateFirst();
QString residualFirst();
} // namespace CalculatorText
