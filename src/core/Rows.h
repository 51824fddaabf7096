#pragma once

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The name of a column in answer rows. Every name is kept once for the whole program (the
// restaurant's columns and a few aliases, a bounded set); a row holds a pointer to it, so a
// result of many rows copies no name and compares names by pointer when it can. It reads as
// the text of the name (a const std::string).
class ColumnName {
public:
    ColumnName() : m_name(&intern({})) {}
    ColumnName(std::string_view name) : m_name(&intern(name)) {}
    ColumnName(const std::string& name) : m_name(&intern(name)) {}
    ColumnName(const char* name) : m_name(&intern(name)) {}

    const std::string& str() const { return *m_name; }
    operator const std::string&() const { return *m_name; }
    operator std::string_view() const { return *m_name; }
    const char* c_str() const { return m_name->c_str(); }
    std::size_t size() const { return m_name->size(); }
    bool empty() const { return m_name->empty(); }

    friend bool operator==(const ColumnName& a, const ColumnName& b) { return a.m_name == b.m_name; }
    friend bool operator==(const ColumnName& a, std::string_view b) { return *a.m_name == b; }
    friend bool operator==(const ColumnName& a, const char* b) { return *a.m_name == b; }
    friend bool operator==(const ColumnName& a, const std::string& b) { return *a.m_name == b; }
    friend bool operator<(const ColumnName& a, const ColumnName& b) {
        return a.m_name != b.m_name && *a.m_name < *b.m_name;
    }
    friend std::string operator+(const char* a, const ColumnName& b) { return a + *b.m_name; }
    friend std::string operator+(const std::string& a, const ColumnName& b) { return a + *b.m_name; }
    friend std::string operator+(const ColumnName& a, const char* b) { return *a.m_name + b; }
    friend std::string operator+(const ColumnName& a, const std::string& b) { return *a.m_name + b; }
    friend std::ostream& operator<<(std::ostream& out, const ColumnName& name) { return out << *name.m_name; }

private:
    // The one copy of `name`, made on its first use; thread-safe, never released.
    static const std::string& intern(std::string_view name);
    const std::string* m_name;
};

// One answer row from the restaurant database: column name to text value, kept sorted by
// name. A column whose value is NULL is absent from its row.
//
// It reads like a std::map of texts (find, at, count, [], iteration in name order) but keeps
// its columns in one array with shared names: a table list of a few hundred rows arrives with
// one allocation a row, and a value's own only when it is longer than a short text.
class Row {
public:
    using value_type = std::pair<ColumnName, std::string>;
    using Storage = std::vector<value_type>;
    using iterator = Storage::iterator;
    using const_iterator = Storage::const_iterator;
    using size_type = std::size_t;

    Row() = default;
    // As with a map, the first of two equal names wins.
    Row(std::initializer_list<std::pair<std::string_view, std::string_view>> columns) {
        m_columns.reserve(columns.size());
        for (const auto& c : columns) {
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
    std::string& operator[](std::string_view name) { return try_emplace(name).first->second; }

    template <typename V> std::pair<iterator, bool> emplace(std::string_view name, V&& value) {
        return try_emplace(name, std::forward<V>(value));
    }
    std::pair<iterator, bool> insert(value_type column) {
        auto it = lowerBound(column.first.str());
        if (it != m_columns.end() && it->first == column.first) {
            return {it, false};
        }
        return {m_columns.insert(it, std::move(column)), true};
    }
    template <typename... V> std::pair<iterator, bool> try_emplace(std::string_view name, V&&... value) {
        auto it = lowerBound(name);
        if (it != m_columns.end() && it->first == name) {
            return {it, false};
        }
        it = m_columns.emplace(it, ColumnName(name), std::string(std::forward<V>(value)...));
        return {it, true};
    }
    template <typename V> std::pair<iterator, bool> insert_or_assign(std::string_view name, V&& value) {
        auto [it, inserted] = try_emplace(name);
        it->second = std::forward<V>(value);
        return {it, inserted};
    }
    // Columns that arrive in name order go straight to the end.
    template <typename V> iterator emplace_hint(const_iterator hint, std::string_view name, V&& value) {
        if (hint == m_columns.cend() && (m_columns.empty() || m_columns.back().first.str() < name)) {
            m_columns.emplace_back(ColumnName(name), std::string(std::forward<V>(value)));
            return m_columns.end() - 1;
        }
        return try_emplace(name, std::forward<V>(value)).first;
    }
    // Appends a column whose name comes after every name the row has, unchecked: for a
    // builder that made its names in order once for a whole result.
    void appendInOrder(const ColumnName& name, std::string_view value) {
        m_columns.emplace_back(name, value);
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
                                [](const value_type& c, std::string_view n) { return c.first.str() < n; });
    }

    Storage m_columns;
};

using Rows = std::vector<Row>;

} // namespace engine
