#include "data/TablesManager.h"

namespace {

bool mayUse(const TableObject& table, const std::string& userName) {
    return table.ownerName.empty() || table.ownerName == userName;
}

engine::RefVector<TableObject> usableTables(const engine::RefVector<TableObject>& tables,
                                            const std::string& userName) {
    engine::RefVector<TableObject> answer;
    for (TableObject* table : tables) {
        if (mayUse(*table, userName)) {
            answer.pushBack(table);
        }
    }
    return answer;
}

// Drops the first occurrence of each table (by identity); tables not in the answer are ignored.
void removeTables(engine::RefVector<TableObject>& answer, const engine::RefVector<TableObject>& tables) {
    for (TableObject* table : tables) {
        answer.eraseObject(table);
    }
}

} // namespace

TablesManager* TablesManager::getInstance() {
    static TablesManager* instance = new TablesManager();
    return instance;
}

engine::RefVector<TableObject> TablesManager::getChangeTableObjects_From(const std::string& userName) const {
    engine::RefVector<TableObject> answer;
    for (TableObject* table : busyTables) {
        if (table->ownerName == userName) {
            answer.pushBack(table);
        }
    }
    return answer;
}

engine::RefVector<TableObject> TablesManager::getMergeTableObjects_From(const std::string& userName) const {
    return getChangeTableObjects_From(userName);
}

engine::RefVector<TableObject>
TablesManager::getMergeTableObjects_To(const std::string& userName,
                                       const engine::RefVector<TableObject>&) const {
    return usableTables(allTables, userName);
}

engine::RefVector<TableObject>
TablesManager::getChangeTableObjects_To(const std::string& userName,
                                        const engine::RefVector<TableObject>& sources) const {
    engine::RefVector<TableObject> answer = usableTables(allTables, userName);
    removeTables(answer, busyTables);
    removeTables(answer, sources);
    return answer;
}

engine::RefVector<TableObject>
TablesManager::getChangeTableObjects_ToForDish(const std::string& userName,
                                               const engine::RefVector<TableObject>& leaveOut) const {
    engine::RefVector<TableObject> answer = usableTables(allTables, userName);
    removeTables(answer, leaveOut);
    return answer;
}
