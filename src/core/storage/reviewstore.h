// SPDX-License-Identifier: MIT
// What the rules of refuellings that deserve a look read beside the records: the marks of flags a
// user has looked at, and the prices every vehicle paid on some days.
#pragma once

#include "core/log/suspiciousfills.h"
#include "core/storage/database.h"

#include <QDate>
#include <QDateTime>

#include <functional>

class ReviewStore {
public:
    explicit ReviewStore(Database &database) : m_database(database) {}

    // Every mark; none on a layout from before marks were kept.
    ReviewedFlags reviewed() const;
    // Keeps the mark once (a second mark of the same flag changes nothing); throws AppError on a
    // layout that cannot keep it.
    void markReviewed(qint64 recordId, Suspicion rule, const QString &userName, const QDateTime &when);

    // The unit prices of every vehicle's refuellings on the days `from` … `to`, in order of their
    // day, each handed to `each`.
    void eachPrice(QDate from, QDate to, const std::function<void(PricedFill &&)> &each) const;
    // The same on a connection already open, within its transaction.
    static void eachPrice(Connection &c, QDate from, QDate to, const std::function<void(PricedFill &&)> &each);

    // The layout version that keeps marks.
    static constexpr int Since = 4;

private:
    Database &m_database;
};
