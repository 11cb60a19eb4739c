import { SearchIcon, XIcon } from "lucide-react";
import { useState } from "react";
import { cn } from "@ui/cn";
import { Input } from "@ui/input";

interface SearchInputProps {
  /** The search in force; the field starts with it. */
  value: string;
  /** Called with the trimmed text on Enter, and with "" when cleared. */
  onSearch: (text: string) => void;
  placeholder?: string;
  className?: string;
}

/** A search box that applies on Enter, as every list does; the cross clears and applies at once. */
export function SearchInput({
  value,
  onSearch,
  placeholder = "Search...",
  className,
}: SearchInputProps) {
  const [text, setText] = useState(value);
  return (
    <div className={cn("relative w-full max-w-sm", className)}>
      <SearchIcon
        aria-hidden
        className="pointer-events-none absolute left-2.5 top-1/2 size-4 -translate-y-1/2 text-muted-foreground"
      />
      <Input
        type="search"
        value={text}
        placeholder={placeholder}
        aria-label={placeholder}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            onSearch(text.trim());
          }
        }}
        className="pl-8 pr-8 [&::-webkit-search-cancel-button]:hidden"
      />
      {text && (
        <button
          type="button"
          aria-label="Clear search"
          onClick={() => {
            setText("");
            onSearch("");
          }}
          className="absolute right-2 top-1/2 -translate-y-1/2 rounded-sm text-muted-foreground hover:text-foreground"
        >
          <XIcon className="size-4" />
        </button>
      )}
    </div>
  );
}
