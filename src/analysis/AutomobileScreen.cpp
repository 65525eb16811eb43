#include "analysis/AutomobileScreen.h"

#include "common/AppContext.h"
#include "store/Database.h"
#include "vehicles/Automobiles.h"

#include <QComboBox>

bool fillAutomobileBox(QComboBox* box, AppContext& ctx)
{
    const QVariant chosen = box->currentData();
    QList<AutomobileChoice> choices;
    if (!ui::readDatabase(ctx, [&](const Database& db) { choices = activeAutomobiles(db); }))
        return false;
    box->clear();
    for (const AutomobileChoice& choice : std::as_const(choices))
        box->addItem(choice.name, choice.key);
    box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : -1);
    return true;
}

void followAutomobiles(QComboBox* box, AppContext& ctx)
{
    const auto refill = [box, &ctx] { fillAutomobileBox(box, ctx); };
    QObject::connect(&ctx.changes, &ChangeNotifier::automobileSaved, box, refill);
    QObject::connect(&ctx.changes, &ChangeNotifier::automobileDeleted, box, refill);
}
