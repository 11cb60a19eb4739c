import { createElement, type ReactNode } from "react";

// Notes and terms are stored as HTML. They are shown by building React elements from the parsed
// tree, keeping only the formatting elements the editor makes and no attribute at all: every
// other element is replaced by its children, so no script, link or style can reach the page.

const ALLOWED = new Set(["p", "strong", "b", "em", "i", "u", "ul", "ol", "li", "br"]);

function toReact(node: Node, key: number): ReactNode {
  if (node.nodeType === Node.TEXT_NODE) return node.textContent;
  if (node.nodeType !== Node.ELEMENT_NODE) return null;
  const tag = (node as Element).tagName.toLowerCase();
  if (tag === "script" || tag === "style") return null;
  const children = Array.from(node.childNodes, (child, i) => toReact(child, i));
  if (!ALLOWED.has(tag)) return children;
  if (tag === "br") return createElement("br", { key });
  return createElement(tag, { key }, ...children);
}

export function RichTextView({ html }: { html: string }) {
  // A parsed document is inert: nothing in it runs or loads.
  const body = new DOMParser().parseFromString(html, "text/html").body;
  const hasMarkup = Array.from(body.childNodes).some((n) => n.nodeType === Node.ELEMENT_NODE);
  return (
    <div className="text-sm [&_ol]:list-decimal [&_ol]:pl-5 [&_p]:mb-2 [&_ul]:list-disc [&_ul]:pl-5">
      {hasMarkup ? Array.from(body.childNodes, (n, i) => toReact(n, i)) : <p>{body.textContent}</p>}
    </div>
  );
}
