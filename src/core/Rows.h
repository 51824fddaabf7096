#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One answer row from the restaurant database: column name to text value, kept sorted by
// name. A column whose value is NULL is absent from its row.
//
// It reads like a std::map of texts (find, at, count, [], iteration in name order) but keeps
// its columns in one array: a table list of a few hundred rows arrives with one allocation a
// row instead of one a column.
class Row {
public:
    using value_type = std::pair<std::string, std::string>;
    using Storage = std::vector<value_type>;
    using iterator = Storage::iterator;
    using const_iterator = Storage::const_iterator;
    using size_type = std::size_t;

    Row() = default;
    // As with a map, the first of two equal names wins.
    Row(std::initializer_list<value_type> columns) {
        m_columns.reserve(columns.size());
        for (const value_type& c : columns) {
            emplace(c.first, c.second);
        }
    }

    iterator begin() { return m_columns.begin(); }
    iterator end() { return m_columns.end(); }
    const_iterator begin() const { return m_columns.begin(); }
    const_iterator end() const { return m_columns.end(); }
    const_iterator cbegin() const { return m_columns.cbegin(); }
    const_iterator cend() const { return m_columns.cend(); }
    size_type size() const { return m_columns.size(); }
    bool empty() const { return m_columns.empty(); }
    void clear() { m_columns.clear(); }
    void reserve(size_type n) { m_columns.reserve(n); }

    iterator find(std::string_view name) {
        auto it = lowerBound(name);
        return it != m_columns.end() && it->first == name ? it : m_columns.end();
    }
    const_iterator find(std::string_view name) const {
        auto it = const_cast<Row*>(this)->lowerBound(name);
        return it != m_columns.end() && it->first == name ? const_iterator(it) : m_columns.cend();
    }
    size_type count(std::string_view name) const { return find(name) == end() ? 0 : 1; }
    bool contains(std::string_view name) const { return find(name) != end(); }

    const std::string& at(std::string_view name) const {
        auto it = find(name);
        if (it == end()) {
            throw std::out_of_range("the row has no column " + std::string(name));
        }
        return it->second;
    }
    std::string& at(std::string_view name) {
        auto it = find(name);
        if (it == end()) {
            throw std::out_of_range("the row has no column " + std::string(name));
        }
        return it->second;
    }
    std::string& operator[](std::string_view name) { return try_emplace(std::string(name)).first->second; }

    template <typename K, typename V> std::pair<iterator, bool> emplace(K&& name, V&& value) {
        return try_emplace(std::string(std::forward<K>(name)), std::forward<V>(value));
    }
    std::pair<iterator, bool> insert(value_type column) {
        return try_emplace(std::move(column.first), std::move(column.second));
    }
    template <typename... V> std::pair<iterator, bool> try_emplace(std::string name, V&&... value) {
        auto it = lowerBound(name);
        if (it != m_columns.end() && it->first == name) {
            return {it, false};
        }
        it = m_columns.emplace(it, std::move(name), std::string(std::forward<V>(value)...));
        return {it, true};
    }
    template <typename V> std::pair<iterator, bool> insert_or_assign(std::string name, V&& value) {
        auto [it, inserted] = try_emplace(std::move(name));
        it->second = std::forward<V>(value);
        return {it, inserted};
    }
    // Columns that arrive in name order go straight to the end.
    template <typename K, typename V> iterator emplace_hint(const_iterator hint, K&& name, V&& value) {
        std::string key(std::forward<K>(name));
        if (hint == m_columns.cend() && (m_columns.empty() || m_columns.back().first < key)) {
            m_columns.emplace_back(std::move(key), std::string(std::forward<V>(value)));
            return m_columns.end() - 1;
        }
        return try_emplace(std::move(key), std::forward<V>(value)).first;
    }

    size_type erase(std::string_view name) {
        auto it = find(name);
        if (it == end()) {
            return 0;
        }
        m_columns.erase(it);
        return 1;
    }
    iterator erase(const_iterator position) { return m_columns.erase(position); }

    bool operator==(const Row& other) const = default;

private:
    iterator lowerBound(std::string_view name) {
        return std::lower_bound(m_columns.begin(), m_columns.end(), name,
                                [](const value_type& c, std::string_view n) { return c.first < n; });
    }

    Storage m_columns;
};

using Rows = std::vector<Row>;

} // namespace engine
