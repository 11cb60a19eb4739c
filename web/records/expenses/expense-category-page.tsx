import { PencilIcon, PlusIcon, Trash2Icon } from "lucide-react";
import { useState } from "react";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@ui/dialog";
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
import { confirmAndDelete } from "@ui/record-list";
import { LoadingState } from "@ui/states";
import { notify } from "@ui/toaster";
import type { ExpenseCategory } from "./expense-model";
import { useDeleteCategory, useExpenseCategories, useSaveCategory } from "./expense-service";

/** "/expense-categories": the whole list, with a dialog to create or rename. */
export function ExpenseCategoryPage() {
  const categories = useExpenseCategories();
  const remove = useDeleteCategory();
  // undefined: closed; null: a new category; a category: renaming it.
  const [editing, setEditing] = useState<ExpenseCategory | null | undefined>(undefined);

  const columns: Column<ExpenseCategory>[] = [
    { key: "name", header: "Name", cell: (c) => <span className="font-medium">{c.name}</span> },
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (c) => (
        <div className="flex justify-end gap-1">
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Edit ${c.name}`}
            onClick={() => setEditing(c)}
          >
            <PencilIcon />
          </Button>
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Delete ${c.name}`}
            onClick={() =>
              void confirmAndDelete(remove, {
                id: c.id,
                title: `Delete category "${c.name}"?`,
                deleted: "Category deleted",
                after: () => undefined,
              })
            }
          >
            <Trash2Icon />
          </Button>
        </div>
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h1 className="text-2xl font-semibold">Expense Categories</h1>
        <Button onClick={() => setEditing(null)}>
          <PlusIcon />
          New Category
        </Button>
      </div>
      <Card>
        <CardHeader>
          <CardTitle>Categories</CardTitle>
        </CardHeader>
        <CardContent className="p-0">
          {categories.isPending ? (
            <LoadingState text="Loading categories..." />
          ) : (
            <DataTable
              columns={columns}
              rows={categories.data}
              rowKey={(c) => c.id}
              error={categories.error?.message ?? null}
              onRetry={() => void categories.refetch()}
              empty="No expense categories yet. Create your first category to start tracking expenses."
            />
          )}
        </CardContent>
      </Card>
      {editing !== undefined && (
        <CategoryDialog category={editing} onClose={() => setEditing(undefined)} />
      )}
    </div>
  );
}

function CategoryDialog({
  category,
  onClose,
}: {
  category: ExpenseCategory | null;
  onClose: () => void;
}) {
  const [name, setName] = useState(category?.name ?? "");
  const [error, setError] = useState<string | undefined>();
  const save = useSaveCategory(category?.id);
  const submit = () => {
    if (name.trim() === "") {
      setError("Name is required");
      return;
    }
    setError(undefined);
    save.mutate(name.trim(), {
      onSuccess: () => {
        notify.success(category ? "Category updated" : "Category created");
        onClose();
      },
      onError: (failure) => notify.error(failure.message),
    });
  };
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{category ? "Edit Category" : "New Category"}</DialogTitle>
        </DialogHeader>
        <FormField id="category-name" label="Name *" error={error}>
          <Input
            id="category-name"
            placeholder="e.g. Office Supplies, Rent, Utilities"
            aria-invalid={error !== undefined}
            value={name}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                submit();
              }
            }}
          />
        </FormField>
        <DialogFooter>
          <Button type="button" variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button type="button" disabled={save.isPending} onClick={submit}>
            {category ? "Save" : "Create"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
