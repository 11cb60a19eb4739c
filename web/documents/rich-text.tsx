import DOMPurify from "dompurify";
import { cn } from "@ui/cn";

// Notes and terms are HTML written by the editor here, by other devices or by the service; none
// of it is trusted. It is parsed in an inert document (nothing loads, no handler runs) and reduced
// to a few formatting elements without attributes; any other element gives way to its children,
// except script and style, whose contents are dropped.

export const RICH_TEXT_ELEMENTS = ["p", "strong", "b", "em", "i", "u", "ul", "ol", "li", "br"];

const CONFIG = {
  ALLOWED_TAGS: RICH_TEXT_ELEMENTS,
  ALLOWED_ATTR: [] as string[],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
  KEEP_CONTENT: true,
  RETURN_TRUSTED_TYPE: false,
} as const;

/** The HTML reduced to the formatting elements, with every attribute removed. */
export function sanitizeRichText(html: string): string {
  return DOMPurify.sanitize(html, CONFIG);
}

/** The same reduction as an inert fragment, for code that walks the nodes (printouts). */
export function sanitizeRichTextFragment(html: string): DocumentFragment {
  const fragment = DOMPurify.sanitize(html, { ...CONFIG, RETURN_DOM_FRAGMENT: true });
  return fragment ?? document.createDocumentFragment();
}

/** Whether the text carries any markup at all (plain text is shown as one paragraph). */
function hasMarkup(text: string): boolean {
  return /<[a-zA-Z/!]/.test(text);
}

interface RichTextProps {
  html: string | null | undefined;
  className?: string;
}

/** Notes or terms as their formatting says, never as live markup beyond the allowed elements. */
export function RichText({ html, className }: RichTextProps) {
  const text = html ?? "";
  if (text.trim() === "") return null;
  const classes = cn(
    "rich-text text-sm [&_ol]:list-decimal [&_ol]:pl-5 [&_ul]:list-disc [&_ul]:pl-5",
    className,
  );
  if (!hasMarkup(text)) {
    return (
      <div className={classes}>
        <p className="whitespace-pre-line">{text}</p>
      </div>
    );
  }
  // Safe: the string holds only the allowed elements, without attributes.
  return <div className={classes} dangerouslySetInnerHTML={{ __html: sanitizeRichText(text) }} />;
}
