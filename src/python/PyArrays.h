#pragma once

// NumPy arrays of the module's results: allocated by NumPy, filled in place,
// then made read-only (a result stands for one prediction or sweep).

#include <pybind11/numpy.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace ionhop::python {

namespace py = pybind11;

template <typename T>
py::array_t<T> newArray(const std::vector<py::ssize_t>& shape) {
  return py::array_t<T>(shape);
}

// Replaces array by a read-only view of its data that cannot be made
// writable again: the view's base is a capsule that keeps the filled array
// alive and that offers no buffer, so NumPy refuses setflags(write=True)
// ("cannot set WRITEABLE flag to True of this array"); the filled array
// itself is out of Python's reach.
inline void makeReadOnly(py::array& array) {
  auto* owner = new py::object(array);
  const py::capsule base(owner, [](void* kept) { delete static_cast<py::object*>(kept); });
  std::vector<py::ssize_t> shape(array.shape(), array.shape() + array.ndim());
  std::vector<py::ssize_t> strides(array.strides(), array.strides() + array.ndim());
  py::array view(array.dtype(), shape, strides, array.data(), base);
  py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  array = std::move(view);
}

// Characters of one element of a NumPy unicode array ("<U4"): room for a
// hop count of two digits and the layer letter.
inline constexpr int kModeChars = 4;

// An array of short unicode texts ("<U4"), all empty.
inline py::array newModeArray(const std::vector<py::ssize_t>& shape) {
  static const py::dtype* const modeType = new py::dtype("<U4");  // parsed once, kept to exit
  py::array modes(*modeType, shape);
  std::fill_n(static_cast<std::uint32_t*>(modes.mutable_data()), modes.size() * kModeChars, 0u);
  return modes;
}

// Writes text (ASCII, at most kModeChars characters) into element index.
inline void setModeText(py::array& modes, py::ssize_t index, std::string_view text) {
  std::uint32_t* cell = static_cast<std::uint32_t*>(modes.mutable_data()) + index * kModeChars;
  for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(kModeChars); ++i) {
    cell[i] = static_cast<unsigned char>(text[i]);
  }
}

}  // namespace ionhop::python
