// loan, lease: the calculators' payments and schedules.
#include "cli/CliCommand.h"
#include "cli/CliNumber.h"
#include "shopping/Calculators.h"

#include <QLocale>

namespace {

// Whole cents as dollars and cents, written exactly: a zero is "0.00", never "-0.00".
QString money(Cents cents)
{
    const Cents whole = cents / 100;
    const Cents part = cents % 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(whole))
        .arg(qAbs(part), 2, 10, QLatin1Char('0'));
}

// One line per month: month, interest, principal, balance; the opening row first.
void printSchedule(const QList<ScheduleRow>& rows)
{
    for (const ScheduleRow& row : rows) {
        cliOut() << QStringLiteral("%1 %2 %3 %4\n")
                        .arg(row.month, 5)
                        .arg(money(row.interest), 12)
                        .arg(money(row.principal), 12)
                        .arg(money(row.balance), 14);
    }
}

struct Calculator {
    bool lease;
    QCommandLineParser parser;
    QCommandLineOption amount {QStringLiteral("amount"), QString(), QStringLiteral("A")};
    QCommandLineOption rate {QStringLiteral("rate"),
        QStringLiteral("The yearly interest rate in percent (7.75 for 7.75%)."),
        QStringLiteral("R")};
    QCommandLineOption months {
        QStringLiteral("months"), QStringLiteral("The number of months."), QStringLiteral("N")};
    QCommandLineOption tax {QStringLiteral("tax"),
        QStringLiteral("The sales tax on each payment, in percent."), QStringLiteral("T")};
    QCommandLineOption residual {QStringLiteral("residual"),
        QStringLiteral("The residual value at the end."), QStringLiteral("V")};
    QCommandLineOption schedule {
        QStringLiteral("schedule"), QStringLiteral("Also print the payment schedule.")};

    explicit Calculator(bool isLease)
        : lease(isLease)
    {
        amount.setDescription(
            isLease ? QStringLiteral("The lease amount.") : QStringLiteral("The loan amount."));
        parser.addOptions({amount, rate, months});
        if (lease)
            parser.addOptions({tax, residual});
        parser.addOption(schedule);
    }

    // Every value option must be there; a missing one is a usage error.
    bool complete() const
    {
        QList<const QCommandLineOption*> required = {&amount, &rate, &months};
        if (lease)
            required << &tax << &residual;
        for (const QCommandLineOption* option : required) {
            if (!parser.isSet(*option)) {
                cliErr() << "drivetally-cli: --" << option->names().constFirst()
                         << " is required.\n";
                return false;
            }
        }
        return true;
    }

    int run(const QStringList& arguments)
    {
        const QString description = lease
            ? QStringLiteral("Works out the monthly lease payment with its sales tax, as the "
                             "Lease Calculator does.")
            : QStringLiteral("Works out the monthly loan payment, as the Loan Calculator does.");
        if (const auto done = parseCliArguments(parser, arguments, 0, description))
            return *done;
        if (!complete())
            return CliUsage;

        // A value that is no number is a usage error; one the calculator refuses is a refusal.
        QList<const QCommandLineOption*> given = {&amount, &rate, &months};
        if (lease)
            given << &tax << &residual;
        for (const QCommandLineOption* option : given) {
            if (!cliNumberOption(parser, option->names().constFirst()))
                return CliUsage;
        }
        const PaymentInput input {cliNumber(parser.value(amount)), cliNumber(parser.value(rate)),
            cliNumber(parser.value(months)), lease ? cliNumber(parser.value(tax)) : std::nullopt};
        const PaymentResult result
            = lease ? CalculateLeasePayment(input) : CalculateLoanPayment(input);
        if (result.failure) {
            cliErr() << "drivetally-cli: " << result.failure->message << '\n';
            return CliFailure;
        }
        const double residualValue = lease ? *cliNumber(parser.value(residual)) : 0.0;

        PaymentSchedule rows;
        if (parser.isSet(schedule)) {
            ScheduleInput scheduleInput;
            scheduleInput.amount = *input.amount;
            scheduleInput.rate = *input.rate;
            scheduleInput.months = int(*input.months); // whole: the payment's checks passed
            scheduleInput.payment = result.payment;
            if (lease)
                scheduleInput.leaseSalesTax = result.salesTax;
            scheduleInput.residual = residualValue;
            // Worked out before anything is printed, so that a refusal prints nothing else.
            rows = paymentSchedule(scheduleInput);
            if (rows.failure) {
                cliErr() << "drivetally-cli: " << rows.failure->message << '\n';
                return CliFailure;
            }
        }

        const QLocale plain = QLocale::c();
        if (lease)
            cliOut() << "Sales tax per payment: " << calculatorResultText(result.salesTax, plain)
                     << '\n';
        cliOut() << "Monthly payment: " << calculatorResultText(result.payment, plain) << '\n';
        printSchedule(rows.rows);
        return CliSuccess;
    }
};

} // namespace

int runLoanCommand(const QStringList& arguments)
{
    Calculator loan(false);
    return loan.run(arguments);
}

int runLeaseCommand(const QStringList& arguments)
{
    Calculator lease(true);
    return lease.run(arguments);
}
