import { CheckIcon, MonitorIcon, MoonIcon, PanelLeftIcon, SunIcon } from "lucide-react";
import { DropdownMenu } from "radix-ui";
import { useSidebar } from "@app/frame/sidebar-state";
import { Button } from "@ui/button";
import { useTheme, type Theme } from "@ui/theme";

const THEMES: { value: Theme; label: string }[] = [
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
  { value: "system", label: "System" },
];

function ThemeMenu() {
  const { theme, resolvedTheme, setTheme } = useTheme();
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <Button variant="ghost" size="icon" aria-label="Toggle theme">
          {resolvedTheme === "dark" ? <MoonIcon /> : <SunIcon />}
        </Button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          align="end"
          className="z-50 min-w-36 rounded-md border border-border bg-background p-1 shadow-md"
        >
          {THEMES.map(({ value, label }) => (
            <DropdownMenu.Item
              key={value}
              onSelect={() => setTheme(value)}
              className="flex cursor-default items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-muted"
            >
              {value === "system" ? <MonitorIcon className="size-4" /> : null}
              {label}
              {theme === value && (
                <span className="ml-auto flex items-center gap-1 text-xs text-muted-foreground">
                  <CheckIcon className="size-3" />
                  Active
                </span>
              )}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

export function Header() {
  const { expanded, narrow, toggle } = useSidebar();
  return (
    <header className="flex h-14 shrink-0 items-center gap-2 border-b border-border px-4">
      <Button variant="ghost" size="icon" aria-label="Toggle Sidebar" onClick={toggle}>
        <PanelLeftIcon />
      </Button>
      {(!expanded || narrow) && (
        <>
          <div role="separator" aria-orientation="vertical" className="h-5 w-px bg-border" />
          <img src="/logos/icon/icon-primary.png" alt="Lumeno" className="size-6" />
        </>
      )}
      <div className="ml-auto">
        <ThemeMenu />
      </div>
    </header>
  );
}
