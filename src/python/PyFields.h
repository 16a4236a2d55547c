#pragma once

// The read-only attributes of a class (ionhop.Prediction, ionhop.Coverage,
// ionhop.Circuit) as one table: a row per attribute gives its Python name,
// the unit its docstring names, the docstring and how its value is made. A
// result record keeps its arrays in the table's order (record.arrays[i] for
// row i); the class's properties, the filling and the reading back all
// iterate the same rows, so a new attribute is one row of its table.

#include <pybind11/pybind11.h>

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ionhop::python {

namespace py = pybind11;

// One attribute. Value says how it is made of the library's records (a
// function or member pointer; for an array, its type gives the dtype and
// shape).
template <typename Value>
struct Field {
  const char* name;  // the attribute: "muf_mhz"
  const char* unit;  // as its docstring names it ("MHz", "dBW/Hz", "0..1"); "" for none
  const char* doc;
  Value value;
};

// The docstring of a row names its unit; a row that does not is a mistake of
// the table, refused when the module is imported.
template <typename Value>
void checkUnit(const Field<Value>& row) {
  if (std::string_view(row.doc).find(row.unit) == std::string_view::npos) {
    throw std::logic_error(std::string("attribute ") + row.name +
                           ": its docstring does not name its unit '" + row.unit + "'");
  }
}

// One read-only property of cls per row, each giving the array the record
// keeps at the row's place.
template <typename Record, typename Value>
void defineFields(py::class_<Record>& cls, std::span<const Field<Value>> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    checkUnit(rows[i]);
    cls.def_property_readonly(
        rows[i].name, [i](const Record& record) { return record.arrays[i]; }, rows[i].doc);
  }
}

}  // namespace ionhop::python
