// Column descriptors: how a table record is laid out in its CSV file.
//
// Each record type has one list of columns in file order; a column names the
// field, says what the cell holds and knows how to convert its text into the
// member it is bound to. The loader, the check command and the tests all read
// the same list, so a column is declared exactly once.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "data/enums.h"

namespace data {

enum class CellKind { INT, FLOAT, BOOL, ENUM, TEXT };

template <class R>
struct Column {
  std::string_view name;       // the column title the header row carries
  CellKind kind;
  std::string_view type_name;  // "int", "float", "bool", "text" or the enumeration's name
  std::string_view meaning;
  bool (*read)(R& record, std::string_view cell, std::string& why);
};

// A rule a whole row must keep beyond the types of its cells; a row that
// breaks it is rejected like a row with a bad cell. Most records have none.
template <class R>
struct Record_Rule {
  static bool Check(const R&, std::string&) { return true; }
};

// --- cell conversions ---------------------------------------------------------

std::string_view Trim_Spaces(std::string_view s);
bool Read_Cell(std::string_view cell, int& out, std::string& why);
bool Read_Cell(std::string_view cell, float& out, std::string& why);
bool Read_Cell(std::string_view cell, bool& out, std::string& why);
bool Read_Cell(std::string_view cell, std::string& out, std::string& why);

template <class E>
  requires std::is_enum_v<E>
bool Read_Cell(std::string_view cell, E& out, std::string& why) {
  const std::string_view text = Trim_Spaces(cell);
  if (auto value = Enum_Parse<E>(text)) {
    out = *value;
    return true;
  }
  why = "\"" + std::string(cell) + "\" is no member of " + std::string(EnumInfo<E>::type_name);
  return false;
}

namespace layout_detail {

template <class M>
struct member_of;
template <class C, class F>
struct member_of<F C::*> {
  using Class = C;
  using Field = F;
};

template <class F>
constexpr CellKind kind_of() {
  if constexpr (std::is_same_v<F, int>) return CellKind::INT;
  else if constexpr (std::is_same_v<F, float>) return CellKind::FLOAT;
  else if constexpr (std::is_same_v<F, bool>) return CellKind::BOOL;
  else if constexpr (std::is_same_v<F, std::string>) return CellKind::TEXT;
  else return CellKind::ENUM;
}

template <class F>
constexpr std::string_view type_name_of() {
  if constexpr (std::is_same_v<F, int>) return "int";
  else if constexpr (std::is_same_v<F, float>) return "float";
  else if constexpr (std::is_same_v<F, bool>) return "bool";
  else if constexpr (std::is_same_v<F, std::string>) return "text";
  else return EnumInfo<F>::type_name;
}

template <class R, auto M>
bool read_member(R& r, std::string_view cell, std::string& why) {
  return Read_Cell(cell, r.*M, why);
}

template <class R, auto M, std::size_t I>
bool read_element(R& r, std::string_view cell, std::string& why) {
  return Read_Cell(cell, (r.*M)[I], why);
}

}  // namespace layout_detail

// A column of record R bound to a plain member (which may sit in a shared base):
//   col<cScenario_Data, &cScenario_Data::Stage_Index>("Stage_Index", "stage key")
template <class R, auto M>
constexpr Column<R> col(std::string_view name, std::string_view meaning) {
  using F = typename layout_detail::member_of<decltype(M)>::Field;
  return Column<R>{name, layout_detail::kind_of<F>(), layout_detail::type_name_of<F>(), meaning,
                   &layout_detail::read_member<R, M>};
}

// A column bound to element I of an array member (pair tables: Make_Count_1 is element 0).
template <class R, auto M, std::size_t I>
constexpr Column<R> col_at(std::string_view name, std::string_view meaning) {
  using A = typename layout_detail::member_of<decltype(M)>::Field;
  using F = std::remove_cvref_t<decltype(std::declval<A&>()[0])>;
  return Column<R>{name, layout_detail::kind_of<F>(), layout_detail::type_name_of<F>(), meaning,
                   &layout_detail::read_element<R, M, I>};
}

// The columns of record R in file order (defined beside the records).
template <class R>
std::span<const Column<R>> Record_Columns();

namespace layout_detail {
// The reasons Read_Record gives, worded once for every record type.
std::string short_row_reason(std::size_t cells, std::size_t needed, std::string_view first_missing);
std::string cell_reason(std::size_t k, std::string_view column, std::string_view type_name, const std::string& why);
}  // namespace layout_detail

// Fills `out` from one row, field k from cell k. False with the reason when a
// cell does not convert or the row is short.
template <class R>
bool Read_Record(std::span<const std::string> row, R& out, std::string& why) {
  const auto columns = Record_Columns<R>();
  if (row.size() < columns.size()) {
    why = layout_detail::short_row_reason(row.size(), columns.size(), columns[row.size()].name);
    return false;
  }
  for (std::size_t k = 0; k < columns.size(); ++k) {
    std::string cell_why;
    if (!columns[k].read(out, row[k], cell_why)) {
      why = layout_detail::cell_reason(k, columns[k].name, columns[k].type_name, cell_why);
      return false;
    }
  }
  return true;
}

}  // namespace data
