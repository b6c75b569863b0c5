// The charts' SVG read back as XML (libxml2), so that the tests look at its elements as a
// viewer would: the bars and what belongs to each, the texts, the numbers of attributes.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class SvgDocument {
  public:
    // An empty document when the text is no well-formed XML (well_formed() says so).
    explicit SvgDocument(const std::string& svg)
        : document_(xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "chart.svg", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {}

    bool well_formed() const { return document_ != nullptr; }
    xmlNode* root() const { return document_ ? xmlDocGetRootElement(document_.get()) : nullptr; }

    // Every element below `from` (the root when null) whose class is `css_class`, in order.
    std::vector<xmlNode*> with_class(const std::string& css_class, xmlNode* from = nullptr) const {
        std::vector<xmlNode*> found;
        collect(from != nullptr ? from->children : root(), css_class, found);
        return found;
    }

    // All the text of an element (a shape's is its <title>), its <tspan> lines joined by
    // `between`.
    static std::string text_of(xmlNode* element, const std::string& between = " ") {
        std::string text;
        bool has_lines = false;
        for (xmlNode* child = element->children; child != nullptr; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && name_of(child) == "tspan") {
                text += (has_lines ? between : "") + content_of(child);
                has_lines = true;
            } else if (child->type == XML_TEXT_NODE || child->type == XML_ELEMENT_NODE) {
                text += content_of(child);
            }
        }
        return text;
    }
    static std::size_t lines_of(xmlNode* element) {
        std::size_t lines = 0;
        for (xmlNode* child = element->children; child != nullptr; child = child->next) {
            lines += child->type == XML_ELEMENT_NODE && name_of(child) == "tspan" ? 1 : 0;
        }
        return lines == 0 ? 1 : lines;
    }
    static std::string attribute(xmlNode* element, const char* name) {
        xmlChar* value = xmlGetProp(element, reinterpret_cast<const xmlChar*>(name));
        if (value == nullptr) {
            return "";
        }
        std::string text(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return text;
    }
    static double number(xmlNode* element, const char* name) {
        return std::strtod(attribute(element, name).c_str(), nullptr);
    }

  private:
    struct Release {
        void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
    };

    static std::string name_of(xmlNode* element) {
        return reinterpret_cast<const char*>(element->name);
    }
    static std::string content_of(xmlNode* node) {
        xmlChar* content = xmlNodeGetContent(node);
        std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        return text;
    }
    static void collect(xmlNode* node, const std::string& css_class, std::vector<xmlNode*>& found) {
        for (; node != nullptr; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) {
                continue;
            }
            if (attribute(node, "class") == css_class) {
                found.push_back(node);
            }
            collect(node->children, css_class, found);
        }
    }

    std::unique_ptr<xmlDoc, Release> document_;
};
