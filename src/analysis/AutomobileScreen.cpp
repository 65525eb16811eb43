#include "analysis/AutomobileScreen.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "vehicles/Automobiles.h"

#include <QComboBox>

bool fillAutomobileBox(QComboBox* box, AppContext& ctx)
{
    const QVariant chosen = box->currentData();
    try {
        const Database db = Database::open(ctx.CurrentDbPath, Database::Access::ReadOnly);
        const QList<AutomobileChoice> choices = activeAutomobiles(db);
        box->clear();
        for (const AutomobileChoice& choice : choices)
            box->addItem(choice.name, choice.key);
    } catch (const StoreError& e) {
        ctx.prompts.inform(e.userMessage(), Prompts::Icon::Information);
        return false;
    }
    box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : -1);
    return true;
}

void followAutomobiles(QComboBox* box, AppContext& ctx)
{
    const auto refill = [box, &ctx] { fillAutomobileBox(box, ctx); };
    QObject::connect(&ctx.changes, &ChangeNotifier::automobileSaved, box, refill);
    QObject::connect(&ctx.changes, &ChangeNotifier::automobileDeleted, box, refill);
}
