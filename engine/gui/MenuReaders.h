#pragma once
// The readers of a page's or menu's elements: each turns one element into one entity record
// appended to the list it is given. They create nothing in the engine. A malformed element (one
// without a required attribute) is skipped with one message naming the file and the element.
#include "engine/gui/MenuProcess.h"

class TiXmlElement;

namespace Zelta::GUI {

int ReadButton(zeMenuProcess& container, const TiXmlElement* element, zeMenuProcess::EntityList& list);
int ReadSlider(zeMenuProcess& container, const TiXmlElement* element, zeMenuProcess::EntityList& list);
int ReadNumber(zeMenuProcess& container, const TiXmlElement* element, zeMenuProcess::EntityList& list);
int ReadFont(zeMenuProcess& container, const TiXmlElement* element, zeMenuProcess::EntityList& list);
int ReadGroup(zeMenuProcess& container, const TiXmlElement* element, zeMenuProcess::EntityList& list,
              bool radioButton, bool listGroup);
int ReadGroupChildren(zeMenuProcess& container, const TiXmlElement* element, zeMenuProcess::EntityList& list);
int ReadAnimation(zeMenuProcess& container, const TiXmlElement* element, zeMenuProcess::EntityList& list);

// Text of the file turned into a wide string of at most `limit` characters.
std::wstring ReadText(const char* text, std::size_t limit = 255);
// A number as "%lf" reads the start of the text; false when the text does not start with one.
bool ReadNumberText(const char* text, float& value);
// A count as "%d" reads the start of the text; false when the text does not start with one.
bool ReadCountText(const char* text, std::int32_t& value);

}  // namespace Zelta::GUI
