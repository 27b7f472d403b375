// One visitor made of several lambdas, for an exhaustive std::visit over a variant: a type the
// lambdas leave out does not compile.
#pragma once

namespace sim {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace sim
