import { Placeholder } from "@tiptap/extensions";
import { EditorContent, useEditor, useEditorState, type Editor } from "@tiptap/react";
import StarterKit from "@tiptap/starter-kit";
import { BoldIcon, ItalicIcon, ListIcon, ListOrderedIcon, UnderlineIcon } from "lucide-react";
import type { ReactNode } from "react";
import { sanitizeRichText } from "@documents/rich-text";
import { cn } from "@ui/cn";

interface RichTextEditorProps {
  id: string;
  label: string;
  /** HTML; "" for an empty field. */
  value: string;
  onChange: (html: string) => void;
  placeholder: string;
}

// Only what a note needs: paragraphs, bold, italic, underline and the two lists.
const FORMATTING = StarterKit.configure({
  heading: false,
  blockquote: false,
  code: false,
  codeBlock: false,
  horizontalRule: false,
  strike: false,
  link: false,
});

/** Notes and terms with bold, italic, underline and lists; an empty field gives "". */
export function RichTextEditor({ id, label, value, onChange, placeholder }: RichTextEditorProps) {
  const editor = useEditor({
    extensions: [FORMATTING, Placeholder.configure({ placeholder })],
    content: value === "" ? "" : sanitizeRichText(value),
    immediatelyRender: true,
    shouldRerenderOnTransaction: false,
    editorProps: {
      attributes: {
        id,
        role: "textbox",
        "aria-multiline": "true",
        "aria-label": label,
        class:
          "min-h-24 px-3 py-2 text-sm focus:outline-none [&_ol]:list-decimal [&_ol]:pl-5 [&_ul]:list-disc [&_ul]:pl-5 [&_p.is-editor-empty:first-child]:before:pointer-events-none [&_p.is-editor-empty:first-child]:before:float-left [&_p.is-editor-empty:first-child]:before:h-0 [&_p.is-editor-empty:first-child]:before:text-muted-foreground [&_p.is-editor-empty:first-child]:before:content-[attr(data-placeholder)]",
      },
    },
    onUpdate: ({ editor: changed }) => {
      onChange(changed.isEmpty ? "" : sanitizeRichText(changed.getHTML()));
    },
  });
  return (
    <div className="rounded-md border border-border bg-background focus-within:ring-2 focus-within:ring-ring">
      <Toolbar editor={editor} />
      <EditorContent editor={editor} />
    </div>
  );
}

function Toolbar({ editor }: { editor: Editor }) {
  const active = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      bold: e.isActive("bold"),
      italic: e.isActive("italic"),
      underline: e.isActive("underline"),
      bulletList: e.isActive("bulletList"),
      orderedList: e.isActive("orderedList"),
    }),
  });
  const chain = () => editor.chain().focus();
  return (
    <div className="flex gap-1 border-b border-border p-1" role="toolbar">
      <ToolButton label="Bold" on={active.bold} run={() => chain().toggleBold().run()}>
        <BoldIcon />
      </ToolButton>
      <ToolButton label="Italic" on={active.italic} run={() => chain().toggleItalic().run()}>
        <ItalicIcon />
      </ToolButton>
      <ToolButton
        label="Underline"
        on={active.underline}
        run={() => chain().toggleUnderline().run()}
      >
        <UnderlineIcon />
      </ToolButton>
      <ToolButton
        label="Bullet List"
        on={active.bulletList}
        run={() => chain().toggleBulletList().run()}
      >
        <ListIcon />
      </ToolButton>
      <ToolButton
        label="Ordered List"
        on={active.orderedList}
        run={() => chain().toggleOrderedList().run()}
      >
        <ListOrderedIcon />
      </ToolButton>
    </div>
  );
}

interface ToolButtonProps {
  label: string;
  on: boolean;
  run: () => void;
  children: ReactNode;
}

function ToolButton({ label, on, run, children }: ToolButtonProps) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={on}
      // Keeps the selection in the text while the button is pressed.
      onMouseDown={(event) => event.preventDefault()}
      onClick={run}
      className={cn(
        "inline-flex size-7 items-center justify-center rounded hover:bg-muted [&_svg]:size-4",
        on && "bg-muted text-primary",
      )}
    >
      {children}
    </button>
  );
}
