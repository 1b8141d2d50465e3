#pragma once
// The creation record of the game process: its name, a second string, the parameter list
// (element 0 the theme, element 1 the mode) and a second list.
#include <string>
#include <vector>

#include "engine/core/Parameters.h"

// The block the application fills before it asks for the game: all empty at construction.
struct zeGameParameters {
    std::wstring name;
    std::vector<std::wstring> parameters;
    std::vector<std::wstring> secondList;
};

class zeDescGame : public Zelta::zeIParameters {
public:
    zeDescGame() = default;
    explicit zeDescGame(const zeGameParameters& block)
        : m_Name(block.name), m_Parameters(block.parameters), m_SecondList(block.secondList) {}
    zeDescGame(std::wstring name, std::vector<std::wstring> parameters)
        : m_Name(std::move(name)), m_Parameters(std::move(parameters)) {}

    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_SecondName;
    std::vector<std::wstring> m_Parameters;
    std::vector<std::wstring> m_SecondList;
};
