import { sanitizeRichTextFragment } from "@documents/rich-text";

export interface TextRun {
  text: string;
  bold: boolean;
  italic: boolean;
  underline: boolean;
}

export interface RichLine {
  /** Millimetres right of the text's left edge. */
  indent: number;
  /** A list marker drawn so that it ends at the indent. */
  prefix: string;
  runs: TextRun[];
}

interface Style {
  bold: boolean;
  italic: boolean;
  underline: boolean;
}

interface ListState {
  ordered: boolean;
  count: number;
}

/**
 * Notes or terms as printable lines. Text without markup keeps its own line breaks; markup
 * gives bold, italic and underlined runs, paragraph and line breaks, and indented list items
 * with "•  " or "1. " markers.
 */
export function richTextLines(source: string): RichLine[] {
  const fragment = sanitizeRichTextFragment(source);
  const hasMarkup = [...fragment.childNodes].some((n) => n.nodeType === 1);
  if (!hasMarkup) {
    const text = fragment.textContent ?? "";
    return text
      .replace(/\r\n?/g, "\n")
      .split("\n")
      .map((line) => ({
        indent: 0,
        prefix: "",
        runs: line === "" ? [] : [{ text: line, bold: false, italic: false, underline: false }],
      }));
  }

  const lines: RichLine[] = [];
  let current: RichLine | null = null;
  const startLine = (indent: number, prefix = "") => {
    current = { indent, prefix, runs: [] };
    lines.push(current);
  };

  const visit = (
    node: Node,
    style: Style,
    indent: number,
    inItem: boolean,
    list: ListState | null,
  ) => {
    if (node.nodeType === 3) {
      const text = (node.textContent ?? "").replace(/\s+/g, " ");
      const line = current as RichLine | null;
      if (text === " " && (line === null || line.runs.length === 0)) return;
      if (text === "") return;
      if (line === null) startLine(indent);
      const target = current as unknown as RichLine;
      const trimmed = target.runs.length === 0 ? text.replace(/^ /, "") : text;
      target.runs.push({ text: trimmed, ...style });
      return;
    }
    if (node.nodeType !== 1) return;
    const tag = (node as Element).tagName.toLowerCase();
    const children = (next: Style, nextIndent = indent, nextItem = inItem, nextList = list) => {
      for (const child of [...node.childNodes]) visit(child, next, nextIndent, nextItem, nextList);
    };
    switch (tag) {
      case "strong":
      case "b":
        return children({ ...style, bold: true });
      case "em":
      case "i":
        return children({ ...style, italic: true });
      case "u":
        return children({ ...style, underline: true });
      case "br":
        return startLine(indent);
      case "p":
        if (lines.length > 0 && !inItem) startLine(indent);
        return children(style);
      case "ul":
      case "ol":
        return children(style, indent + 5, false, { ordered: tag === "ol", count: 0 });
      case "li": {
        const state = list ?? { ordered: false, count: 0 };
        state.count += 1;
        const itemIndent = list ? indent : indent + 5;
        startLine(itemIndent, state.ordered ? `${state.count}. ` : "\u2022  ");
        return children(style, itemIndent, true, list);
      }
      default:
        return children(style);
    }
  };
  for (const child of [...fragment.childNodes])
    visit(child, { bold: false, italic: false, underline: false }, 0, false, null);
  return lines;
}

/** The readable text of notes or terms, for places that show them without styling. */
export function richTextPlain(source: string): string {
  return richTextLines(source)
    .map((line) => line.prefix + line.runs.map((r) => r.text).join(""))
    .join("\n");
}
