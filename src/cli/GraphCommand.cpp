// graph: one of the six monthly graphs of one automobile, as figures, and as a picture when
// asked (drawn offscreen: no display is needed).
#include "analysis/GraphChart.h"
#include "analysis/Graphs.h"
#include "cli/AutomobileOption.h"
#include "cli/CliCommand.h"
#include "store/OutputFile.h"

#include <QDate>
#include <QLocale>

namespace {

const char* const kPictureOptions[] = {"png", "svg", "pdf"};

// Figures as scripts read them: the shortest text that gives the value back, with a point.
QString figure(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void printGraph(const GraphData& graph, QTextStream& out)
{
    out << graph.title << '\n';
    out << "Y: " << figure(graph.yMin) << ' ' << figure(graph.yMax) << '\n';
    for (size_t s = 0; s < graph.sets.size(); ++s) {
        for (const GraphPoint& point : graph.sets[s].points)
            out << (s + 1) << '\t' << point.label << '\t' << figure(point.value) << '\n';
    }
}

} // namespace

bool graphCommandDraws(int argc, char* argv[])
{
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const char* option : kPictureOptions) {
            const QByteArray name = QByteArray("--") + option;
            if (argument == name || argument.startsWith(name + '='))
                return true;
        }
    }
    return false;
}

int runGraphCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    const QCommandLineOption automobile = automobileOption();
    const QCommandLineOption graphOption(QStringLiteral("graph"),
        QStringLiteral("Which graph: %1.").arg(graphCommandNames().join(QLatin1Char('|'))),
        QStringLiteral("NAME"));
    const QCommandLineOption from(QStringLiteral("from"),
        QStringLiteral("The first day of the range (1900-01-01 unless given)."),
        QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption to(QStringLiteral("to"),
        QStringLiteral("The last day of the range (9999-12-31 unless given)."),
        QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption metric(QStringLiteral("metric"),
        QStringLiteral("Kilometers and liters instead of miles and gallons."));
    parser.addOptions({automobile, graphOption, from, to, metric});
    QList<QCommandLineOption> pictures;
    for (const char* kind : kPictureOptions) {
        pictures.append(QCommandLineOption(QLatin1String(kind),
            QStringLiteral("Also draws the graph into a %1 file.")
                .arg(QString::fromLatin1(kind).toUpper()),
            QStringLiteral("OUT")));
        parser.addOption(pictures.back());
    }
    if (const auto done = parseCliArguments(parser, arguments, 1,
            QStringLiteral("Prints one monthly graph of one automobile: its title, then \"Y: <min> "
                           "<max>\", then one line per point with the set number, the label and "
                           "the value, separated by tabs. With --png, --svg or --pdf it also draws "
                           "the graph into that file.")))
        return *done;

    const std::optional<GraphKind> kind = graphFromCommandName(parser.value(graphOption));
    if (!kind) {
        cliErr() << "drivetally-cli: --graph takes one of "
                 << graphCommandNames().join(QLatin1Char('|')) << ".\n";
        return CliUsage;
    }
    QString picture;
    QString pictureKind;
    int pictureOptions = 0;
    for (const QCommandLineOption& option : pictures) {
        if (parser.isSet(option)) {
            picture = parser.value(option);
            pictureKind = option.names().constFirst();
            // The option names the kind of a new file, whatever the name ends with; a device,
            // a pipe or a link (/dev/stdout) is written as it is named.
            if (takesOutputEnding(picture)
                && !picture.endsWith(
                    QLatin1Char('.') + option.names().constFirst(), Qt::CaseInsensitive))
                picture += QLatin1Char('.') + option.names().constFirst();
            ++pictureOptions;
        }
    }
    if (pictureOptions > 1) {
        cliErr() << "drivetally-cli: give one of --png, --svg and --pdf.\n";
        return CliUsage;
    }

    GraphRequest request;
    request.kind = *kind;
    request.metric = parser.isSet(metric);
    request.from = QDate(1900, 1, 1);
    request.to = QDate(9999, 12, 31);
    for (const auto& [option, date] :
        {std::pair {&from, &request.from}, std::pair {&to, &request.to}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<QDate> given = cliDateOption(parser, option->names().constFirst());
        if (!given)
            return CliUsage;
        *date = *given;
    }
    if (request.kind != GraphKind::LeaseWatch && request.from > request.to) {
        cliErr() << "Starting Date needs to be before the Ending Date\n";
        return CliFailure;
    }

    const QString path = parser.positionalArguments().constFirst();
    int status = CliSuccess;
    const std::optional<qint32> autKey = cliAutomobile(parser, path, status);
    if (!autKey)
        return status;
    request.autKey = *autKey;

    const GraphOutcome outcome = ProcessGraph(path, request);
    if (!outcome.graph) {
        cliErr() << outcome.message << '\n';
        return CliFailure;
    }
    if (!picture.isEmpty()) {
        const QString failure = saveGraphPicture(*outcome.graph, picture, path, pictureKind);
        if (!failure.isEmpty()) {
            cliErr() << "drivetally-cli: " << failure << '\n';
            return CliFailure;
        }
    }
    printGraph(*outcome.graph, picture.isEmpty() ? cliOut() : cliOutBeside(picture));
    return CliSuccess;
}
